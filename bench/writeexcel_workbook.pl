#!/usr/bin/perl
# bench/writeexcel_workbook.pl FILE [SHEETS [ROWS]]
#
# Writes the benchmark's third workbook with another program's writer (Perl's
# Spreadsheet::WriteExcel, Debian libspreadsheet-writeexcel-perl), so that the
# readers are also timed on records laid out the way a writer other than our
# fixture writer lays them: its own record order, its own SST and CONTINUE
# splits, no ROW or INDEX records, every number as a NUMBER record (integers
# too: this writer puts down no RK). Default 4 sheets of 65536 rows, each row
# 8 columns:
#   A  a number with a fraction
#   B  the row's number, an integer
#   C  a date, one day a row (a date number format)
#   D  a string no other cell holds (one of SHEETS x ROWS shared strings)
#   E  one of 50000 repeated shared strings
#   F  a number with a fraction
#   G  an integer
#   H  one of the 50000 repeated strings, in another order
# Prints a line beginning with "result " of key=value words: cells (those
# holding a value or text, 8 a row) and characters (the text cells' code
# points), which tools/bench_compare.sh checks every reader against.
use strict;
use warnings;
use Spreadsheet::WriteExcel;

my ($file, $sheets, $rows) = @ARGV;
die "usage: writeexcel_workbook.pl FILE [SHEETS [ROWS]]\n" unless defined $file;
$sheets = 4 unless defined $sheets;
$rows = 65536 unless defined $rows;
die "SHEETS and ROWS must be whole numbers, ROWS at most 65536\n"
  unless $sheets =~ /^[1-9][0-9]*$/ && $rows =~ /^[1-9][0-9]*$/ && $rows <= 65536;

my $repeated = 50000;
my @pool = map { sprintf 'repeated text %05d', $_ } 0 .. $repeated - 1;

my $book = Spreadsheet::WriteExcel->new($file) or die "cannot write $file: $!\n";
my $date = $book->add_format(num_format => 'yyyy-mm-dd');
my $cells = 0;
my $characters = 0;
for my $s (0 .. $sheets - 1) {
  my $sheet = $book->add_worksheet("Data$s");
  for my $r (0 .. $rows - 1) {
    my $unique = sprintf 'unique %d:%05d', $s, $r;
    my $first = $pool[($s * $rows + $r) % $repeated];
    my $second = $pool[($s * $rows + $r) * 7919 % $repeated];
    $sheet->write_number($r, 0, $r * 1.25 + 0.5);
    $sheet->write_number($r, 1, $r);
    $sheet->write_number($r, 2, 36526 + $r, $date);
    $sheet->write_string($r, 3, $unique);
    $sheet->write_string($r, 4, $first);
    $sheet->write_number($r, 5, $r / 8 + $s);
    $sheet->write_number($r, 6, $r * 3 - 100000);
    $sheet->write_string($r, 7, $second);
    $cells += 8;
    $characters += length($unique) + length($first) + length($second);
  }
}
$book->close() or die "cannot finish $file: $!\n";
print "result cells=$cells characters=$characters\n";
