// The cell view: a walk over the recorded calls of each section that follows
// the routine index, and its text and JSON forms.
#include "host/trace_view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "core/common/host_records.h"
#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "host/trace_text.h"

namespace host {
namespace {

// SoSetAttribute(kSoAttrCharacter, attribute, on, 0): the character attributes of a font style.
struct CharacterAttribute {
  // Compared with the second word of the attribute call.
  uint32_t code;
  // A pointer to member, so one loop can set whichever flag the code selects.
  bool ViewFont::*flag;
};
// Searched by code, so the order of the entries has no effect; the order of the JSON output comes
// from kFontFlagNames.
constexpr std::array<CharacterAttribute, 9> kCharacterAttributes = {{
    {kSoCharBold, &ViewFont::bold},
    {kSoCharItalic, &ViewFont::italic},
    {kSoCharUnderline, &ViewFont::underline},
    {kSoCharDoubleUnderline, &ViewFont::double_underline},
    {kSoCharOutline, &ViewFont::outline},
    {kSoCharShadow, &ViewFont::shadow},
    {kSoCharSubscript, &ViewFont::subscript},
    {kSoCharSuperscript, &ViewFont::superscript},
    {kSoCharStrikeout, &ViewFont::strikeout},
}};

// The section's font `number`, added (in the order first named) when new.
ViewFont* FontOf(uint32_t number, ViewWalk* walk, ViewSection* section) {
  // The index offered is the list's length before the push, which is where a new font lands. Fonts
  // 7, 2, 7 give indexes 0, 1, 0: the second 7 finds its entry and adds nothing.
  const auto [it, added] = walk->font_index.try_emplace(number, section->fonts.size());
  if (added) {
    section->fonts.push_back(ViewFont{});
    section->fonts.back().number = number;
  }
  // The pointer lasts only until the list grows again, so callers use it at once and the walk
  // remembers an index instead.
  return &section->fonts[it->second];
}

// The font whose style tag is open, or null when none is. The style calls of StepFont go through
// here, so outside such a tag they change no font.
ViewFont* StyledFont(ViewWalk* walk, ViewSection* section) {
  if (walk->font_style < 0) return nullptr;
  return &section->fonts[static_cast<std::size_t>(walk->font_style)];
}

// An 8-bit name as recorded: each unit one byte of the name.
std::vector<uint32_t> NameBytes(const std::vector<uint32_t>& units) {
  std::vector<uint32_t> bytes;
  bytes.reserve(units.size());
  for (uint32_t unit : units) bytes.push_back(unit & 0xFF);
  return bytes;
}

// A font is filled from two sides: the font table gives its name and family, the style tag its
// size, colour and attributes. Both reach the same entry by font number through FontOf, so either
// may come first.
void StepFont(const RecordedCall& call, ViewWalk* walk, ViewSection* section) {
  const auto& w = call.words;
  switch (call.id) {
    case kSoOpenFontTable:
      walk->in_font_table = true;
      break;
    case kSoCloseFontTable:
      walk->in_font_table = false;
      break;
    case kSoFontTableEntry:
      // Entries count only between the table's open and close calls.
      if (walk->in_font_table) {
        ViewFont* font = FontOf(w[0], walk, section);
        font->listed = true;
        // This form of the call supplies no family here, so one left by an earlier entry for the
        // same number is cleared. The name is read in the character set now in force.
        font->family = 0;
        font->name = CharsToUtf8(walk->charset, NameBytes(call.units));
      }
      break;
    case kSoFontTableEntryWide:
      if (walk->in_font_table) {
        ViewFont* font = FontOf(w[0], walk, section);
        font->listed = true;
        font->family = w[1];
        // The wide entry names its own character set in its fifth word, and its units go in whole,
        // since they may be wider than a byte.
        font->name = CharsToUtf8(w[4], call.units);
      }
      break;
    case kSoOpenTag:
      // The first word has to name the class and the masked bits of the second the kind; the bits
      // left over are the font's number.
      if (w[0] == kCellStyleTagClass && (w[1] & kTagKindMask) == kFontStyleTag) {
        // Another tag of the class (a cell style) defines no font.
        const uint32_t number = w[1] & ~kTagKindMask;
        // FontOf has to run first: it makes sure the number is in the index, which the `at` on the
        // next line relies on.
        FontOf(number, walk, section)->styled = true;
        walk->font_style = static_cast<int64_t>(walk->font_index.at(number));
      } else if (w[0] == kNumberFormatTagClass && (w[1] & kTagKindMask) == kFormatTag) {
        // Repeats are kept for now; EndSection sorts the list and removes them.
        section->number_formats.push_back(w[1] & 0xFFFF);
      }
      break;
    case kSoCloseTag:
      // Only the class is compared, so the close of a cell style also resets this index.
      if (w[0] == kCellStyleTagClass) walk->font_style = -1;
      break;
    case kSoSetFontSize:
      if (ViewFont* font = StyledFont(walk, section)) font->size = w[0];
      break;
    case kSoSetAttribute:
      if (ViewFont* font = StyledFont(walk, section); font != nullptr && w[0] == kSoAttrCharacter) {
        // A code that is not in the table changes nothing. A zero third word switches the
        // attribute off again, so the last call for a code decides.
        for (const CharacterAttribute& attribute : kCharacterAttributes)
          if (attribute.code == w[1]) font->*attribute.flag = w[2] != 0;
      }
      break;
    case kSoSetTextColor:
      if (ViewFont* font = StyledFont(walk, section)) {
        // Recorded apart from the colour because 0 is also a colour value: FontJson writes null
        // only when no colour call came.
        font->colour_sent = true;
        font->automatic_colour = w[0] == kTextColorAutomatic;
        font->colour = w[1];
      }
      break;
    case kSoSetCharset:
      // Step applies the same call to the walk's character set; this line only notes it on the
      // font.
      if (ViewFont* font = StyledFont(walk, section)) font->charset = w[0];
      break;
    default:
      break;
  }
}

// The style being defined, or null. An index is kept because adding a style can move the list's
// elements.
ViewCellStyle* OpenCellStyle(ViewWalk* walk, ViewSection* section) {
  if (walk->cell_style < 0) return nullptr;
  return &section->cell_styles[static_cast<std::size_t>(walk->cell_style)];
}

// Copies the three fields out of the record's layout into the view's own, where the colour has
// another spelling.
ViewPen PenOf(const FramePen& pen) { return ViewPen{pen.style, pen.width, pen.color}; }

// The calls of a cell style, between its open and close tags. Each
// definition is one entry, a resent XF too; calls outside a cell style
// change none.
void StepCellStyle(const RecordedCall& call, ViewWalk* walk, ViewSection* section) {
  const auto& w = call.words;
  // There is no lookup by number, unlike with fonts, which is how a style sent twice becomes two
  // entries. Later calls go to the newest.
  if (call.id == kSoOpenTag && w[0] == kCellStyleTagClass && (w[1] & kTagKindMask) == kStyleTag) {
    ViewCellStyle style;
    style.xf = w[1] & ~kTagKindMask;
    section->cell_styles.push_back(style);
    walk->cell_style = static_cast<int64_t>(section->cell_styles.size() - 1);
    return;
  }
  // The kind bits are not tested: any close tag of the class ends the style.
  if (call.id == kSoCloseTag && w[0] == kCellStyleTagClass) {
    walk->cell_style = -1;
    return;
  }
  ViewCellStyle* style = OpenCellStyle(walk, section);
  // SoSetAttribute and other calls below are also used outside cell styles, so without an open
  // style they have to be passed over.
  if (style == nullptr) return;
  switch (call.id) {
    case kSoSetFont:
      style->font = w[0];
      break;
    case kSoSetAttribute:
      // The first word selects the attribute and the second is its value. Attributes other than
      // these three leave the style as it is.
      if (w[0] == kSoAttrProtection) style->protection = w[1];
      if (w[0] == kSoAttrWordWrap) style->wrap = w[1];
      if (w[0] == kSoAttrOrientation) style->orientation = w[1];
      break;
    case kSoSetCellAlign:
      // Both directions are packed in one word, which CellStyleJson splits: 0x00020001 is
      // horizontal 1 and vertical 2.
      style->alignment = w[0];
      break;
    case kSoSetFillPattern:
      // Kind and percentage come together, while each colour has a call of its own and may stay
      // unset.
      style->fill_kind = w[0];
      style->fill_percent = w[1];
      break;
    case kSoSetFillForeColor:
      style->fill_fore = w[0];
      break;
    case kSoSetFillBackColor:
      style->fill_back = w[0];
      break;
    case kSoSetCellBorders:
      // The size must match exactly before the bytes are read as a record. Otherwise the style
      // stays without borders and its JSON says null.
      if (call.value.size() == sizeof(CellBorders)) {
        CellBorders borders;
        std::memcpy(&borders, call.value.data(), sizeof borders);
        style->has_borders = true;
        // The order top, left, bottom, right matters: the JSON array names no sides, so a reader
        // tells them apart by position.
        style->borders = {PenOf(borders.top), PenOf(borders.left), PenOf(borders.bottom),
                          PenOf(borders.right)};
      }
      break;
    default:
      break;
  }
}

// The number counts only when the flag says one was given and its kind bits mark it as a format.
// It is then the low 16 bits; otherwise the result is kNoFormat.
uint32_t FormatOf(uint32_t flags, uint32_t format) {
  if ((flags & kCellFormatGiven) == 0 || (format & kTagKindMask) != kFormatTag) return kNoFormat;
  return format & 0xFFFF;
}

// Works as FormatOf does, with the style's flag and kind, and keeps the low 24 bits.
uint32_t XfOf(uint32_t flags, uint32_t style) {
  if ((flags & kCellStyleGiven) == 0 || (style & kTagKindMask) != kStyleTag) return kNoXf;
  return style & 0x00FFFFFF;
}

// The open cell is complete: it goes to the sink (none in the open's
// scratch section), counted in the section.
void EmitCell(ViewWalk* walk, ViewSection* section) {
  // The state is cleared so that a later CloseCell cannot send the same cell twice. The contents
  // stay in the walk until BeginCell replaces them.
  walk->open = ViewOpenCell::kNone;
  ++section->cell_count;
  // Counting does not depend on delivery: a missing sink or callback only means that nobody
  // receives the cell.
  if (walk->sink != nullptr && walk->sink->cell != nullptr)
    walk->sink->cell(walk->sink->context, walk->cell);
}

// Does nothing unless a text cell is open, so callers need no test. The whole text is decoded at
// once, in the character set in force when the cell ends.
void EndText(ViewWalk* walk, ViewSection* section) {
  if (walk->open != ViewOpenCell::kText) return;
  walk->cell.text = CharsToUtf8(walk->charset, walk->characters);
  // Has to be emptied here, because BeginCell does not do it and the next text would otherwise
  // start with this one.
  walk->characters.clear();
  EmitCell(walk, section);
}

// Ends the text cell, or the value cell that no later value can reach.
void CloseCell(ViewWalk* walk, ViewSection* section) {
  // After a text cell the state is none, so the next test fails and one cell at most is sent. A
  // value cell that got no value goes out with the kind it began with.
  EndText(walk, section);
  if (walk->open == ViewOpenCell::kValue) EmitCell(walk, section);
}

// Starts a cell at the walk's position and moves the column on: with the walk at column 3, the
// cell gets 3 and the next one 4. The call's first three words are the flags, the style and the
// number format.
void BeginCell(ViewWalk* walk, ViewSection* section, CellKind kind, const RecordedCall& call) {
  // The previous cell must be sent before its storage in the walk is overwritten below.
  CloseCell(walk, section);
  ViewCell cell;
  cell.row = walk->row;
  cell.column = walk->column++;
  cell.kind = kind;
  cell.xf = XfOf(call.words[0], call.words[1]);
  cell.format = FormatOf(call.words[0], call.words[2]);
  walk->cell = std::move(cell);
  walk->open = kind == CellKind::kText ? ViewOpenCell::kText : ViewOpenCell::kValue;
}

// Goes from the last byte to the first, so byte 0 ends up lowest whatever the host's own order.
// 1.0 is stored as six zero bytes, F0, 3F and becomes 0x3FF0000000000000. Needs eight bytes, which
// SetValue has checked.
double LittleEndianDouble(const std::vector<uint8_t>& bytes) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[static_cast<std::size_t>(i)];
  double number = 0;
  std::memcpy(&number, &bits, sizeof number);
  return number;
}

// SoCellValue(type, modifier, &value): type 4 a double in file order
// (little-endian), 5 one in host order, 13 an int32, 14 a boolean, 10 an
// error code. Modifier 329 says the stored number is 100 times the cell's
// (an RK value with its hundredths bit set): the cell holds stored / 100.0,
// one correctly rounded division, as every reader that decodes RK computes it.
// An int32 divided so is a number, no longer an integer.
void SetValue(ViewCell* cell, const RecordedCall& call) {
  // The size of the value is checked along with its type. When neither four nor eight bytes fit,
  // the cell keeps the kind and contents it had.
  const uint32_t type = call.words[0];
  const bool hundredths = call.words[1] == kValueHundredths;
  if ((type == kValueDouble || type == kValueHostDouble) && call.value.size() == 8) {
    cell->kind = CellKind::kNumber;
    if (type == kValueDouble) {
      cell->number = LittleEndianDouble(call.value);
    } else {
      // Already in the host's byte order, so the bytes are taken as they are.
      std::memcpy(&cell->number, call.value.data(), sizeof cell->number);
    }
    if (hundredths) cell->number /= 100.0;
  } else if (call.value.size() == 4) {
    uint32_t word = 0;
    std::memcpy(&word, call.value.data(), sizeof word);
    // A stored 12345 becomes the number 123.45 with the modifier, and stays the integer 12345
    // without it.
    if (type == kValueInteger && hundredths) {
      cell->kind = CellKind::kNumber;
      cell->number = static_cast<double>(static_cast<int32_t>(word)) / 100.0;
    } else if (type == kValueBoolean) {
      cell->kind = CellKind::kBoolean;
      // Reduced to 0 or 1, the same form that the true and false codes produce in Step.
      cell->integer = word != 0 ? 1 : 0;
    } else {
      cell->kind = type == kValueError ? CellKind::kError : CellKind::kInteger;
      // Only a true integer is sign-extended: the word 0xFFFFFFFF is -1 for that type and
      // 4294967295 for an error. Types not named here also end as integers, without a sign.
      cell->integer =
          type == kValueInteger ? static_cast<int32_t>(word) : static_cast<int64_t>(word);
    }
  }
}

// The text of registered string `handle`, when one was registered so.
bool StringText(const std::map<uint32_t, ViewRegisteredString>& strings, uint32_t handle,
                std::string* text) {
  // An unknown handle leaves the output text untouched and returns false, which callers store as
  // the link's missing part. The string is decoded in the set it was registered with, not the one
  // now in force.
  const auto it = strings.find(handle);
  if (it == strings.end()) return false;
  *text = CharsToUtf8(it->second.charset, it->second.units);
  return true;
}

// Attribute blocks and the hyperlinked-cell tags. The tag opens right after
// the call that begins its cell, so the link is the cell's still taking
// text or awaiting its value; a tag outside a cell takes the walk's next
// position.
void StepHyperlink(const RecordedCall& call,
                   const std::map<uint32_t, ViewRegisteredString>& strings, ViewWalk* walk,
                   ViewSection* section) {
  // A link is put together in two stages. An attribute block collects the string handles of its
  // target and location; later a tag names that block and turns the handles into text. Finished
  // blocks stay in the map, also across sections, so a later tag can still refer to them.
  const auto& w = call.words;
  if (call.id == kSoBeginAttrBlock && call.handed_out != 0) {
    // Zero doubles as the mark for no open block, which is why a call that handed out zero opens
    // none. A handle that is used again starts an empty block.
    walk->link_block = call.handed_out;
    walk->link_blocks[call.handed_out] = ViewLinkBlock{};
  } else if (call.id == kSoSetAttribute && walk->link_block != 0 && w[0] == kSoAttrLinkEnd) {
    // Only stops the recording; the block's contents remain for the tags to come.
    walk->link_block = 0;
  } else if (call.id == kSoSetAttribute && walk->link_block != 0 && w[0] == kSoAttrLink) {
    ViewLinkBlock& block = walk->link_blocks[walk->link_block];
    // The second word either marks the string as the location or is itself the kind of the target.
    // A repeated attribute replaces the earlier one.
    if (w[1] == kSoLinkLocation) {
      block.has_location = true;
      block.location = w[2];
    } else {
      block.has_target = true;
      block.kind = w[1];
      block.target = w[2];
    }
  } else if (call.id == kSoOpenTag && w[0] == kLinkTagClass &&
             call.value.size() == sizeof(HyperlinkInfo)) {
    // The size was matched exactly in the condition above, so the copy fills the whole record.
    HyperlinkInfo info;
    std::memcpy(&info, call.value.data(), sizeof info);
    ViewHyperlink link;
    link.row = walk->row;
    link.column = walk->column;
    // BeginCell has already moved the column on: for a cell at column 3 the walk stands at 4, so
    // the link takes the position of the cell itself.
    if (walk->open != ViewOpenCell::kNone) {
      link.row = walk->cell.row;
      link.column = walk->cell.column;
    }
    // The description comes with the tag, so it is found even when the block is not.
    link.has_description = StringText(strings, info.description, &link.description);
    if (const auto it = walk->link_blocks.find(info.block);
        info.block != 0 && it != walk->link_blocks.end()) {
      const ViewLinkBlock& block = it->second;
      link.kind = block.has_target ? block.kind : 0;
      // Both must hold: the block names a target and its handle is a registered string. Otherwise
      // the JSON shows null for it.
      link.has_target = block.has_target && StringText(strings, block.target, &link.target);
      link.has_location = block.has_location && StringText(strings, block.location, &link.location);
    }
    section->hyperlinks.push_back(std::move(link));
  }
}

// Writes a two-character code such as `&P` into the part's units, where it is decoded together
// with the text around it.
void AppendCode(char letter, std::vector<uint32_t>* units) {
  units->push_back('&');
  units->push_back(static_cast<uint8_t>(letter));
}

// Header and footer definitions: each part's characters and fields, composed
// into the definition's text when the part's tag closes.
void StepHeaderFooter(const RecordedCall& call, ViewWalk* walk, ViewSection* section) {
  // Alignment, characters and fields are gathered in order. A left-aligned part with the text
  // `Page ` and the page field becomes `&LPage &P`.
  const auto& w = call.words;
  switch (call.id) {
    case kSoDefineHeaderFooter:
      // Points at the section's header or footer until the next definition. Another kind of
      // definition sets null, so the parts that follow it are ignored.
      walk->header_footer = w[0] == kDefineHeader   ? &section->header
                            : w[0] == kDefineFooter ? &section->footer
                                                    : nullptr;
      // A new definition replaces the old text. It counts as sent even if no part follows, so the
      // JSON then has an empty string and not null.
      if (walk->header_footer != nullptr) *walk->header_footer = ViewHeaderFooter{true, {}};
      walk->in_part = false;
      break;
    case kSoOpenTag:
      // A part opens only with a definition to receive it. As a new definition also ends any open
      // part, `in_part` implies that the pointer is not null.
      if (w[0] == kHeaderFooterPartTag && walk->header_footer != nullptr) {
        walk->in_part = true;
        walk->part_units.clear();
      }
      break;
    case kSoSetAttribute:
      // Anything that is neither left nor right is written as centre.
      if (walk->in_part && w[0] == kSoAttrAlignment)
        AppendCode(w[1] == kSoAlignLeft    ? 'L'
                   : w[1] == kSoAlignRight ? 'R'
                                           : 'C',
                   &walk->part_units);
      break;
    case kSoEmitChar:
      if (walk->in_part)
        walk->part_units.insert(walk->part_units.end(), call.units.begin(), call.units.end());
      break;
    case kSoEmitControl:
      if (!walk->in_part) break;
      // Controls other than these four add nothing to the part.
      if (w[0] == kControlLineBreak) walk->part_units.push_back('\n');
      if (w[0] == kControlPage) AppendCode('P', &walk->part_units);
      if (w[0] == kControlDate) AppendCode('D', &walk->part_units);
      if (w[0] == kControlTime) AppendCode('T', &walk->part_units);
      break;
    case kSoCloseTag:
      if (w[0] == kHeaderFooterPartTag && walk->in_part) {
        // Appended, not assigned, because one definition can have several parts. The units are
        // read in the set in force at the close.
        walk->header_footer->text += CharsToUtf8(walk->charset, walk->part_units);
        walk->in_part = false;
      }
      break;
    default:
      break;
  }
}

// Routes one call through every part of the view. The helpers each pick out what concerns them,
// and one call may serve several: SoSetAttribute can change a font, a style, a link block or a
// header part, and also end a row.
void Step(const RecordedCall& call, const std::map<uint32_t, ViewRegisteredString>& strings,
          ViewWalk* walk, ViewSection* section) {
  // The chart gets the set that was in force before this call, because SoSetCharset is applied
  // only below.
  section->chart_tree.charset = walk->charset;
  ViewChartStep(call, &section->chart_tree);
  // The set in force follows every SoSetCharset, those inside a property's
  // tag too: the text after the properties is read in the set they left.
  if (call.id == kSoSetCharset) {
    walk->charset = call.words[0];
    // Tells ViewBuilderPart that the calls themselves chose a set, so the one reported by the open
    // must not replace it.
    walk->charset_sent = true;
  }
  // A call that StepProperty claims ends here, so it does not reach the cells, fonts or headers.
  if (StepProperty(call, walk->charset, &walk->property, &section->properties,
                   &section->doc_charsets))
    return;
  StepFont(call, walk, section);
  StepCellStyle(call, walk, section);
  StepHyperlink(call, strings, walk, section);
  StepHeaderFooter(call, walk, section);
  ViewObjectsStep(call, &walk->open_object, &section->objects);
  const auto& w = call.words;
  switch (call.id) {
    case kSoSetSectionAttr:
      // Both marks are only ever set, so a later call cannot take them back within a section.
      // Hidden needs the value 1, while the chart attribute counts with any value.
      if (w[0] == kSoSectionAttrHidden && w[1] == 1) section->hidden = true;
      if (w[0] == kSoSectionAttrChart) section->chart = true;
      break;
    case kSoSectionName:
      // The name arrives as the handle of a registered string. An unknown handle leaves the name
      // as it was.
      if (auto it = strings.find(w[0]); it != strings.end())
        section->name = CharsToUtf8(it->second.charset, it->second.units);
      break;
    case kSoBeginEmptyCell:
      // The pending cell goes out first. The blanks then only move the column and add to a count,
      // with no ViewCell made: 3 cells with a repeat of 2 skip six columns.
      CloseCell(walk, section);
      walk->column += w[0] * call.repeat;
      section->empty_cells += w[0] * call.repeat;
      break;
    case kSoEmitPaddingCell:
      // Ends the pending cell as any new cell does, then takes up one column as an empty cell.
      CloseCell(walk, section);
      ++walk->column;
      ++section->empty_cells;
      break;
    case kSoBeginTextCell:
      BeginCell(walk, section, CellKind::kText, call);
      break;
    case kSoBeginValueCell:
      BeginCell(walk, section, CellKind::kValue, call);
      break;
    case kSoCellValue:
      // The cell stays open afterwards, so a second value replaces the first. Without an open
      // value cell the call is ignored.
      if (walk->open == ViewOpenCell::kValue) SetValue(&walk->cell, call);
      break;
    case kSoValueCode:
      // Only the two truth codes touch the cell; others leave the value it already has.
      if (walk->open == ViewOpenCell::kValue &&
          (w[0] == kValueCodeTrue || w[0] == kValueCodeFalse)) {
        ViewCell& cell = walk->cell;
        cell.kind = CellKind::kBoolean;
        cell.integer = w[0] == kValueCodeTrue ? 1 : 0;
      }
      break;
    case kSoEmitChar:
      // Units are collected raw and decoded when the cell ends, so a UTF-16 surrogate pair split
      // over two calls is still joined.
      if (walk->open == ViewOpenCell::kText)
        walk->characters.insert(walk->characters.end(), call.units.begin(), call.units.end());
      break;
    case kSoEmitControl:
      if (walk->open != ViewOpenCell::kText) break;
      // Ends the cell at once. Without this control, the next cell, the end of the row or the end
      // of the section closes it.
      if (w[0] == kControlEndOfText) EndText(walk, section);
      if (w[0] == kControlTab) walk->characters.push_back('\t');
      if (w[0] == kControlLineBreak) walk->characters.push_back('\n');
      break;
    case kSoOpenColumns:
      walk->in_columns = true;
      break;
    case kSoCloseColumns:
      walk->in_columns = false;
      break;
    case kSoColumnWidth:
      // Widths count only inside the column block. The first word is the width, and one bit of the
      // third marks the column as hidden.
      if (walk->in_columns)
        section->columns.push_back(ViewColumn{w[0], (w[2] & kColumnFlagHidden) != 0});
      break;
    case kSoOpenMergedCells:
      walk->in_merged = true;
      break;
    case kSoCloseMergedCells:
      walk->in_merged = false;
      break;
    case kSoMergedRange:
      // A longer value is accepted, since only the record's own bytes are copied from it; a
      // shorter one is skipped.
      if (walk->in_merged && call.value.size() >= sizeof(MergedRange)) {
        MergedRange range{};
        std::memcpy(&range, call.value.data(), sizeof range);
        section->merged.push_back(ViewMergedRange{range.first_row, range.last_row,
                                                  range.first_column, range.last_column});
      }
      break;
    case kSoPageBreak:
      // As with merged ranges, a value too short for the record adds no entry.
      if (call.value.size() >= sizeof(PageBreakInfo)) {
        PageBreakInfo info{};
        std::memcpy(&info, call.value.data(), sizeof info);
        section->page_breaks.push_back(
            ViewPageBreak{info.kind, info.position, info.first, info.last});
      }
      break;
    case kSoPrintRange:
      if (call.value.size() >= sizeof(PrintRangeInfo)) {
        PrintRangeInfo info{};
        std::memcpy(&info, call.value.data(), sizeof info);
        // Whether these are titles or the print area comes from the call's second word, not from
        // the record.
        section->print_ranges.push_back(ViewPrintRange{w[1] != 0, info.first.sheet, info.last.sheet,
                                                       info.first.row, info.last.row,
                                                       info.first.column, info.last.column});
      }
      break;
    case kSoSetAttribute:
      // The end of a row arrives as an attribute, with the height in its third word. The row count
      // and the height list grow together, so entry n of the list belongs to row n.
      if (w[0] == kSoAttrRowEnd) {
        CloseCell(walk, section);
        ++walk->row;
        ++section->rows;
        section->row_heights.push_back(w[2]);
        // Back to the column where rows start, which ViewBuilderInit sets and which need not be 0.
        walk->column = walk->first_column;
      }
      break;
    default:
      break;
  }
}

// Names the error codes of the spreadsheet format. Null for any other code, and both callers then
// fall back to the number.
const char* ErrorName(int64_t code) {
  switch (code) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    default:
      return nullptr;
  }
}

const char* KindName(CellKind kind) {
  switch (kind) {
    case CellKind::kText:
      return "text";
    case CellKind::kNumber:
      return "number";
    case CellKind::kInteger:
      return "integer";
    case CellKind::kBoolean:
      return "boolean";
    case CellKind::kError:
      return "error";
    case CellKind::kValue:
      // A cell that got no value. The switch has no default, so a compiler that warns about
      // unhandled enumerators will point here when a kind is added.
      break;
  }
  return "value";
}

// The shortest text that reads back as the same double, with a decimal
// point or an exponent so that a JSON reader takes it for a floating-point
// number (3.0, -0.0, 1e+20); "inf" and "nan" as they come.
std::string NumberText(double number) {
  char text[40];
  // The shortest form of a double takes at most 24 characters, such as -1.7976931348623157e+308,
  // so the buffer is large enough and the error code is not looked at.
  const std::to_chars_result done = std::to_chars(text, text + sizeof text, number);
  std::string out(text, done.ptr);
  // 100 comes out of the conversion as `100` and is written `100.0`. The finite test keeps the
  // suffix away from infinities and NaN.
  if (std::isfinite(number) && out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

// The cell's value as the readable view shows it.
std::string ValueText(const ViewCell& cell) {
  switch (cell.kind) {
    case CellKind::kText:
      // Quoted as in JSON, so a line break in the text is escaped and the cell stays on one line.
      return ViewJsonQuote(cell.text);
    case CellKind::kNumber:
      return NumberText(cell.number);
    case CellKind::kInteger:
      return std::to_string(cell.integer);
    case CellKind::kBoolean:
      return cell.integer != 0 ? "TRUE" : "FALSE";
    case CellKind::kError: {
      const char* name = ErrorName(cell.integer);
      // A code without a name is still shown, for example as `error 99`.
      return name != nullptr ? name : "error " + std::to_string(cell.integer);
    }
    case CellKind::kValue:
      break;
  }
  return "(no value)";
}

// The cell's value as a JSON member.
std::string ValueJson(const ViewCell& cell) {
  // Returns the key as well as the value: text goes under `text`, everything else under `value`.
  switch (cell.kind) {
    case CellKind::kText:
      return "\"text\":" + ViewJsonQuote(cell.text);
    case CellKind::kNumber:
      // JSON has no literal for infinity or NaN, so these become strings.
      if (!std::isfinite(cell.number)) return "\"value\":" + ViewJsonQuote(NumberText(cell.number));
      return "\"value\":" + NumberText(cell.number);
    case CellKind::kInteger:
      return "\"value\":" + std::to_string(cell.integer);
    case CellKind::kBoolean:
      // The explicit std::string is needed: without it two character pointers would be added,
      // which does not compile.
      return std::string("\"value\":") + (cell.integer != 0 ? "true" : "false");
    case CellKind::kError: {
      const char* name = ErrorName(cell.integer);
      // An unnamed code is quoted too, so the value of an error is a string in every case.
      return "\"value\":" + ViewJsonQuote(name != nullptr ? name : std::to_string(cell.integer));
    }
    case CellKind::kValue:
      break;
  }
  return "\"value\":null";
}

// The JSON spelling; ValueText writes booleans in capitals instead.
const char* Flag(bool on) { return on ? "true" : "false"; }

// The font's attributes as JSON members, in this order.
struct FontFlagName {
  // Written as the JSON key, so renaming it changes the output format.
  const char* name;
  bool ViewFont::*flag;
};
constexpr std::array<FontFlagName, 9> kFontFlagNames = {{
    {"bold", &ViewFont::bold},
    {"italic", &ViewFont::italic},
    {"underline", &ViewFont::underline},
    {"double_underline", &ViewFont::double_underline},
    {"strikeout", &ViewFont::strikeout},
    {"subscript", &ViewFont::subscript},
    {"superscript", &ViewFont::superscript},
    {"outline", &ViewFont::outline},
    {"shadow", &ViewFont::shadow},
}};

// A size or character set of 0 means that none was sent and is written as null, while name and
// family are written even when they are still at their defaults.
std::string FontJson(const ViewFont& font) {
  std::string out = "{\"number\":" + std::to_string(font.number) +
                    ",\"name\":" + ViewJsonQuote(font.name) +
                    ",\"family\":" + std::to_string(font.family) +
                    ",\"listed\":" + Flag(font.listed) + ",\"styled\":" + Flag(font.styled) +
                    ",\"size\":" + (font.size != 0 ? std::to_string(font.size) : "null");
  for (const FontFlagName& flag : kFontFlagNames)
    out += std::string(",\"") + flag.name + "\":" + Flag(font.*flag.flag);
  out += ",\"colour\":";
  // Three outcomes: null without a colour call, "auto" for the automatic colour, otherwise the
  // plain number.
  out += !font.colour_sent       ? std::string("null")
         : font.automatic_colour ? std::string("\"auto\"")
                                 : std::to_string(font.colour);
  out += ",\"charset\":" + (font.charset != 0 ? std::to_string(font.charset) : std::string("null"));
  return out + "}";
}

// Keeps an absent text apart from an empty one: null for the first, a pair of quotes for the
// second.
std::string TextOrNull(bool present, const std::string& text) {
  return present ? ViewJsonQuote(text) : std::string("null");
}

std::string HyperlinkJson(const ViewHyperlink& link) {
  // Two kinds have names. Any other is written as its number, but only when there is a target; a
  // kind of 3 without one gives null.
  const char* kind = link.kind == 128 ? "\"url\"" : link.kind == 2 ? "\"file\"" : nullptr;
  return "{\"row\":" + std::to_string(link.row) + ",\"column\":" + std::to_string(link.column) +
         ",\"kind\":" +
         (kind != nullptr   ? std::string(kind)
          : link.has_target ? std::to_string(link.kind)
                            : "null") +
         ",\"target\":" + TextOrNull(link.has_target, link.target) +
         ",\"location\":" + TextOrNull(link.has_location, link.location) +
         ",\"description\":" + TextOrNull(link.has_description, link.description) + "}";
}

// The fields of a style start out as kNotSent, so a value of 0 that was really sent stays visible
// as 0.
std::string WordOrNull(uint32_t value) {
  return value == kNotSent ? std::string("null") : std::to_string(value);
}

std::string CellStyleJson(const ViewCellStyle& style) {
  // One word holds both alignments, so either both are written or both are null. 0x00010002 gives
  // horizontal 2 and vertical 1.
  const bool aligned = style.alignment != kNotSent;
  std::string out =
      "{\"xf\":" + std::to_string(style.xf) + ",\"font\":" + WordOrNull(style.font) +
      ",\"protection\":" + WordOrNull(style.protection) +
      ",\"horizontal\":" + (aligned ? std::to_string(style.alignment & 0xFFFF) : "null") +
      ",\"vertical\":" + (aligned ? std::to_string(style.alignment >> 16) : "null") +
      ",\"wrap\":" + WordOrNull(style.wrap) + ",\"orientation\":" + WordOrNull(style.orientation) +
      ",\"fill\":";
  // The kind decides whether there is a fill at all; colours sent without it do not appear. Inside
  // the object each colour can still be null.
  if (style.fill_kind == kNotSent) {
    out += "null";
  } else {
    out += "{\"kind\":" + std::to_string(style.fill_kind) +
           ",\"percent\":" + std::to_string(style.fill_percent) +
           ",\"fore\":" + WordOrNull(style.fill_fore) + ",\"back\":" + WordOrNull(style.fill_back) +
           "}";
  }
  out += ",\"borders\":";
  // Returns early, and so has to close the style's object itself.
  if (!style.has_borders) return out + "null}";
  out += "[";
  for (std::size_t i = 0; i < style.borders.size(); ++i) {
    const ViewPen& pen = style.borders[i];
    if (i > 0) out += ",";
    out += "{\"style\":" + std::to_string(pen.style) + ",\"width\":" + std::to_string(pen.width) +
           ",\"colour\":" + std::to_string(pen.colour) + "}";
  }
  return out + "]}";
}

}  // namespace

namespace {

// The walk's state that a section starts afresh.
void ResetForSection(ViewWalk* walk) {
  // The character set, the first column and the link blocks are left alone here, so what one
  // section set holds for the next.
  walk->row = 0;
  walk->column = walk->first_column;
  walk->open = ViewOpenCell::kNone;
  walk->in_columns = walk->in_font_table = false;
  walk->font_style = walk->cell_style = -1;
  // Must be cleared together with the section's font list: an old index would point past the end
  // of the new, empty list.
  walk->font_index.clear();
  walk->characters.clear();
  walk->link_block = 0;
  walk->header_footer = nullptr;
  walk->in_part = false;
  walk->property = ViewPropertyWalk{};
  walk->open_object = -1;
}

// The part's section is complete: its cell and number-format lists settled,
// then handed to the sink.
void EndSection(ViewBuilder* builder) {
  // The last cell has to reach the sink, and the count, before the end callback reports the
  // section.
  CloseCell(&builder->walk, &builder->section);
  std::vector<uint32_t>& formats = builder->section.number_formats;
  // Sorting comes first because `unique` only removes neighbours: 164, 14, 164 becomes 14, 164.
  std::sort(formats.begin(), formats.end());
  formats.erase(std::unique(formats.begin(), formats.end()), formats.end());
  if (builder->in_section) {
    // Names are gathered in the order the sections end, so a chart receives its own name and those
    // of the sections before it, not of later ones.
    builder->section_names.push_back(builder->section.name);
    if (builder->section.chart_tree.present)
      builder->section.chart_tree.section_names = builder->section_names;
  }
  // Runs after the names are in place, and for the scratch section as well.
  ViewChartFinish(&builder->section.chart_tree);
  // The scratch section is finished in the same way but not reported.
  if (builder->in_section && builder->sink.end != nullptr)
    builder->sink.end(builder->sink.context, builder->section);
}

}  // namespace

// Leaves the builder in a scratch section. Calls that come before the first ViewBuilderPart are
// still walked, so the strings, link blocks and character set they define are there for the real
// sections.
void ViewBuilderInit(ViewBuilder* builder, uint16_t first_column, const ViewSink& sink) {
  builder->sink = sink;
  builder->strings.clear();
  builder->walk = ViewWalk{};
  builder->walk.first_column = first_column;
  builder->walk.sink = nullptr;  // the open's cells go nowhere
  builder->section = ViewSection{};
  builder->in_section = false;
  builder->section_names.clear();
  // Comes after `first_column` is set, because the reset copies it into the current column.
  ResetForSection(&builder->walk);
}

void ViewBuilderPart(ViewBuilder* builder, const std::string& label, uint32_t open_charset) {
  EndSection(builder);  // a cell the open left open ends in the scratch section, unsent
  // The walk points into the builder itself, so the builder must stay at the same address while it
  // is in use.
  builder->walk.sink = &builder->sink;
  // The open's calls were read before the open reported its character set;
  // the one they sent, if any, is the later word and stays.
  if (!builder->in_section && !builder->walk.charset_sent) builder->walk.charset = open_charset;
  // From here on the reported character set is ignored: later sections go on with the one the walk
  // has reached.
  builder->in_section = true;
  builder->section = ViewSection{};
  builder->section.label = label;
  ResetForSection(&builder->walk);
  // The sink sees little more than the label at this point; name, counts and lists are complete
  // only in the end callback.
  if (builder->sink.begin != nullptr) builder->sink.begin(builder->sink.context, builder->section);
}

void ViewBuilderCall(ViewBuilder* builder, const RecordedCall& call) {
  // The handle is the call's result and the character set its second word. A handle that is handed
  // out again replaces the earlier string.
  if (call.id == kSoRegisterString && call.handed_out != 0)
    builder->strings[call.handed_out] = ViewRegisteredString{call.words[1], call.units};
  Step(call, builder->strings, &builder->walk, &builder->section);
}

void ViewBuilderFinish(ViewBuilder* builder) {
  // Sends the last section. With no part begun there is nothing to report, and a second call sends
  // nothing either, since `in_section` is false by then.
  EndSection(builder);
  builder->walk.sink = nullptr;
  builder->in_section = false;
  builder->section = ViewSection{};
}

namespace {

// ViewBuild's sink: the sections in a list, each with its cells.
void KeepSection(void* context, const ViewSection& section) {
  static_cast<std::vector<ViewSection>*>(context)->push_back(section);
}

// Adds to the newest section, so KeepSection must have run before; the builder sees to that by
// calling begin before it sets cells going.
void KeepCell(void* context, const ViewCell& cell) {
  static_cast<std::vector<ViewSection>*>(context)->back().cells.push_back(cell);
}

void KeepSectionEnd(void* context, const ViewSection& section) {
  ViewSection& kept = static_cast<std::vector<ViewSection>*>(context)->back();
  // The finished section replaces the one stored at the beginning, but it holds no cells, because
  // those went out through the sink. They are moved aside first and put back after, or the
  // assignment would drop them.
  std::vector<ViewCell> cells = std::move(kept.cells);
  kept = section;
  kept.cells = std::move(cells);
}

}  // namespace

std::vector<ViewSection> ViewBuild(const Recorder& rec, uint32_t charset, uint16_t first_column) {
  std::vector<ViewSection> sections;
  auto builder = std::make_unique<ViewBuilder>();
  ViewBuilderInit(builder.get(), first_column,
                  ViewSink{&KeepSection, &KeepCell, &KeepSectionEnd, &sections});
  for (std::size_t i = 0; i < rec.parts.size(); ++i) {
    // The first recorded part holds the open's calls and makes no section, so n parts give n - 1
    // sections.
    if (i > 0) ViewBuilderPart(builder.get(), rec.parts[i].label, charset);
    for (const RecordedCall& call : rec.parts[i].calls) ViewBuilderCall(builder.get(), call);
  }
  ViewBuilderFinish(builder.get());
  return sections;
}

std::string ViewColumnName(uint32_t column) {
  std::string name;
  // Letters count from 1, with no zero digit, hence the n - 1 in both steps. Column 0 is A, 25 is
  // Z, and 27 starts with n = 28: B, then n = 1 gives A in front, so AB. The 64-bit type keeps the
  // added 1 from wrapping at the largest column.
  uint64_t n = static_cast<uint64_t>(column) + 1;
  while (n > 0) {
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    n = (n - 1) / 26;
  }
  return name;
}

// Expects a finished section, as its counts and lists are complete only after the end. Lines for
// fonts, styles and other lists are left out when there is nothing to show.
std::string ViewTextHead(const ViewSection& section) {
  std::string out =
      section.label + ": " + (section.name.empty() ? "(no name)" : ViewJsonQuote(section.name));
  out += section.chart ? " chart" : " worksheet";
  if (section.hidden) out += " hidden";
  out += ", " + std::to_string(section.rows) + " rows, " + std::to_string(section.cell_count) +
         " cells, " + std::to_string(section.empty_cells) + " empty\n";
  if (!section.fonts.empty() || !section.number_formats.empty())
    out += "  fonts: " + std::to_string(section.fonts.size()) +
           ", number formats: " + std::to_string(section.number_formats.size()) + "\n";
  if (!section.cell_styles.empty())
    out += "  cell styles: " + std::to_string(section.cell_styles.size()) + "\n";
  for (const uint32_t charset : section.doc_charsets) {
    char line[48];
    std::snprintf(line, sizeof line, "  document charset 0x%08X\n", charset);
    out += line;
  }
  for (const ViewProperty& property : section.properties) out += ViewPropertyText(property);
  out += ViewObjectsText(section.objects);
  if (section.chart_tree.present) out += ViewChartText(section.chart_tree);
  // The position is shown signed, so one with all 32 bits set reads as -1 here, while ViewJsonTail
  // writes it without the cast.
  for (const ViewPageBreak& info : section.page_breaks) {
    out += std::string("  page break ") + (info.kind == 2 ? "horizontal" : "vertical") + " after " +
           std::to_string(static_cast<int32_t>(info.position)) + ", " + std::to_string(info.first) +
           " to " + std::to_string(info.last) + "\n";
  }
  // The last row and column are cast in the same way, unlike the first ones.
  for (const ViewPrintRange& range : section.print_ranges) {
    out += std::string("  print ") + (range.titles ? "titles" : "area") + " sheet " +
           std::to_string(range.sheet) + " rows " + std::to_string(range.first_row) + " to " +
           std::to_string(static_cast<int32_t>(range.last_row)) + ", columns " +
           std::to_string(range.first_column) + " to " +
           std::to_string(static_cast<int32_t>(range.last_column)) + "\n";
  }
  return out;
}

// `row` belongs to the caller and remembers the last heading written, so a heading appears only
// when the row changes. Stored positions start at 0 and shown ones at 1: row 4, column 2 gives the
// heading `row 5` and the cell `C5`.
std::string ViewTextCell(const ViewCell& cell, uint32_t* row) {
  std::string out;
  if (cell.row != *row) {
    *row = cell.row;
    out += "  row " + std::to_string(cell.row + 1) + "\n";
  }
  out += "    " + ViewColumnName(cell.column) + std::to_string(cell.row + 1) + " " +
         KindName(cell.kind) + " " + ValueText(cell);
  if (cell.xf != kNoXf) out += " xf " + std::to_string(cell.xf);
  return out + "\n";
}

std::string ViewText(const std::vector<ViewSection>& sections) {
  std::string out;
  for (const ViewSection& section : sections) {
    out += ViewTextHead(section);
    // Starts over for each section, so the first cell gets its heading even in row 0.
    uint32_t row = kViewNoRow;
    for (const ViewCell& cell : section.cells) out += ViewTextCell(cell, &row);
  }
  return out;
}

// The head opens the section's object and its cell array, and ViewJsonTail closes both. Between
// them the caller writes the cells and the commas, so cells can be put out before the totals are
// known.
std::string ViewJsonHead(const ViewSection& section) {
  return "{\"label\":" + ViewJsonQuote(section.label) + ",\"cells\":[";
}

// A missing style is written as null, whereas a missing number format leaves its member out
// altogether.
std::string ViewJsonCell(const ViewCell& cell) {
  return "{\"row\":" + std::to_string(cell.row) + ",\"column\":" + std::to_string(cell.column) +
         ",\"kind\":\"" + KindName(cell.kind) + "\"," + ValueJson(cell) +
         ",\"xf\":" + (cell.xf == kNoXf ? std::string("null") : std::to_string(cell.xf)) +
         (cell.format == kNoFormat ? std::string() : ",\"format\":" + std::to_string(cell.format)) +
         "}";
}

// Begins with the bracket that closes the cell array, so it only makes sense after ViewJsonHead.
// It needs the section as the end callback gives it.
std::string ViewJsonTail(const ViewSection& section) {
  std::string out = "],\"kind\":" + std::string(section.chart ? "\"chart\"" : "\"worksheet\"") +
                    ",\"name\":" + ViewJsonQuote(section.name) + ",\"chart\":" +
                    (section.chart_tree.present ? ViewChartJson(section.chart_tree) : "null") +
                    ",\"hidden\":" + (section.hidden ? "true" : "false") +
                    ",\"rows\":" + std::to_string(section.rows) +
                    ",\"empty_cells\":" + std::to_string(section.empty_cells) + ",";
  out += "\"merged\":[";
  for (std::size_t n = 0; n < section.merged.size(); ++n) {
    // Four bare numbers per range, told apart only by position: first row, last row, first column,
    // last column.
    const ViewMergedRange& range = section.merged[n];
    if (n > 0) out += ",";
    out += '[';
    out += std::to_string(range.first_row);
    out += ',';
    out += std::to_string(range.last_row);
    out += ',';
    out += std::to_string(range.first_column);
    out += ',';
    out += std::to_string(range.last_column);
    out += ']';
  }
  out += "],\"row_heights\":[";
  // One height for each row that was ended, so the index in the array is the row.
  for (std::size_t n = 0; n < section.row_heights.size(); ++n) {
    if (n > 0) out += ",";
    out += std::to_string(section.row_heights[n]);
  }
  out += "],\"columns\":[";
  for (std::size_t c = 0; c < section.columns.size(); ++c) {
    const ViewColumn& column = section.columns[c];
    if (c > 0) out += ",";
    out += "{\"width\":" + std::to_string(column.width) +
           ",\"hidden\":" + (column.hidden ? "true" : "false") + "}";
  }
  out += "],\"objects\":" + ViewObjectsJson(section.objects);
  out += ",\"properties\":[";
  for (std::size_t n = 0; n < section.properties.size(); ++n) {
    if (n > 0) out += ",";
    out += ViewPropertyJson(section.properties[n]);
  }
  out += "],\"doc_charsets\":[";
  for (std::size_t n = 0; n < section.doc_charsets.size(); ++n) {
    if (n > 0) out += ",";
    out += std::to_string(section.doc_charsets[n]);
  }
  out += "],\"page_breaks\":[";
  for (std::size_t n = 0; n < section.page_breaks.size(); ++n) {
    const ViewPageBreak& info = section.page_breaks[n];
    if (n > 0) out += ",";
    // Kinds 1 and 2 get a name and any other stays a number, while the text form calls everything
    // but 2 vertical.
    out += std::string("{\"kind\":") +
           (info.kind == 2   ? "\"horizontal\""
            : info.kind == 1 ? "\"vertical\""
                             : std::to_string(info.kind)) +
           ",\"position\":" + std::to_string(info.position) +
           ",\"first\":" + std::to_string(info.first) + ",\"last\":" + std::to_string(info.last) +
           "}";
  }
  out += "],\"print_ranges\":[";
  for (std::size_t n = 0; n < section.print_ranges.size(); ++n) {
    const ViewPrintRange& range = section.print_ranges[n];
    if (n > 0) out += ",";
    out += std::string("{\"titles\":") + (range.titles ? "true" : "false") +
           ",\"sheet\":" + std::to_string(range.sheet) +
           ",\"last_sheet\":" + std::to_string(range.last_sheet) +
           ",\"first_row\":" + std::to_string(range.first_row) +
           ",\"last_row\":" + std::to_string(range.last_row) +
           ",\"first_column\":" + std::to_string(range.first_column) +
           ",\"last_column\":" + std::to_string(range.last_column) + "}";
  }
  out += "],\"hyperlinks\":[";
  for (std::size_t n = 0; n < section.hyperlinks.size(); ++n) {
    if (n > 0) out += ",";
    out += HyperlinkJson(section.hyperlinks[n]);
  }
  // Null when the section defined no header or footer, an empty string when it defined one without
  // content.
  out += "],\"header\":" + TextOrNull(section.header.sent, section.header.text) +
         ",\"footer\":" + TextOrNull(section.footer.sent, section.footer.text) +
         ",\"cell_styles\":[";
  // In the order they were defined, so the same `xf` can occur more than once.
  for (std::size_t n = 0; n < section.cell_styles.size(); ++n) {
    if (n > 0) out += ",";
    out += CellStyleJson(section.cell_styles[n]);
  }
  out += "],\"fonts\":[";
  // In the order the fonts were first named, which need not be the order of their numbers.
  for (std::size_t f = 0; f < section.fonts.size(); ++f) {
    if (f > 0) out += ",";
    out += FontJson(section.fonts[f]);
  }
  out += "],\"number_formats\":[";
  // Already sorted and without repeats once EndSection has run.
  for (std::size_t n = 0; n < section.number_formats.size(); ++n) {
    if (n > 0) out += ",";
    out += std::to_string(section.number_formats[n]);
  }
  return out + "]}";
}

// Joins the three pieces of each section into one array, adding the commas that the pieces leave
// to their caller. An empty list gives `[]`.
std::string ViewJson(const std::vector<ViewSection>& sections) {
  std::string out = "[";
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const ViewSection& section = sections[s];
    if (s > 0) out += ",";
    out += ViewJsonHead(section);
    for (std::size_t c = 0; c < section.cells.size(); ++c) {
      if (c > 0) out += ",";
      out += ViewJsonCell(section.cells[c]);
    }
    out += ViewJsonTail(section);
  }
  return out + "]";
}

// Makes NumberText's form available outside this unit, with the same quoting of infinities and NaN
// as ValueJson.
std::string ViewJsonNumber(double number) {
  if (!std::isfinite(number)) return ViewJsonQuote(NumberText(number));
  return NumberText(number);
}

std::string ViewJsonQuote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would pass
    // the test below 0x20; as unsigned values they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

}  // namespace host
