// BIFF record ids, by name, and the families the record walks test for.
#pragma once

#include <cstdint>

namespace xl::rec {

inline constexpr uint16_t kDimensions2 = 0x0000;  // BIFF2 DIMENSIONS
inline constexpr uint16_t kBlank2 = 0x0001;
inline constexpr uint16_t kInteger2 = 0x0002;
inline constexpr uint16_t kNumber2 = 0x0003;
inline constexpr uint16_t kLabel2 = 0x0004;
inline constexpr uint16_t kBoolErr2 = 0x0005;
inline constexpr uint16_t kFormula2 = 0x0006;
inline constexpr uint16_t kString2 = 0x0007;
inline constexpr uint16_t kRow2 = 0x0008;
inline constexpr uint16_t kBof2 = 0x0009;
inline constexpr uint16_t kEof = 0x000A;
inline constexpr uint16_t kIndex2 = 0x000B;  // INDEX, BIFF2
inline constexpr uint16_t kRefMode = 0x000F;
inline constexpr uint16_t kHeader = 0x0014;
inline constexpr uint16_t kFooter = 0x0015;
inline constexpr uint16_t kExternCount = 0x0016;
inline constexpr uint16_t kExternSheet = 0x0017;
inline constexpr uint16_t kName2 = 0x0018;
inline constexpr uint16_t kVPageBreaks = 0x001A;
inline constexpr uint16_t kHPageBreaks = 0x001B;
inline constexpr uint16_t kFormat2 = 0x001E;
inline constexpr uint16_t kDateMode = 0x0022;
inline constexpr uint16_t kColWidth = 0x0024;
inline constexpr uint16_t kDefaultRowHeight2 = 0x0025;
inline constexpr uint16_t kLeftMargin = 0x0026;
inline constexpr uint16_t kRightMargin = 0x0027;
inline constexpr uint16_t kTopMargin = 0x0028;
inline constexpr uint16_t kBottomMargin = 0x0029;
inline constexpr uint16_t kPrintHeaders = 0x002A;
inline constexpr uint16_t kPrintGridlines = 0x002B;
inline constexpr uint16_t kFilePass = 0x002F;
inline constexpr uint16_t kChartLeadIn =
    0x0030;  // BIFF2 to BIFF4 charts write it ahead of their body; not read
inline constexpr uint16_t kFont = 0x0031;        // FONT of BIFF2 and BIFF5 to BIFF8
inline constexpr uint16_t kFont2Extra = 0x0032;  // BIFF2 FONT2: more of the FONT before it
inline constexpr uint16_t kContinue = 0x003C;
inline constexpr uint16_t kWindow1 = 0x003D;
inline constexpr uint16_t kCodePage = 0x0042;
inline constexpr uint16_t kXf2 = 0x0043;
inline constexpr uint16_t kIxfe = 0x0044;
inline constexpr uint16_t kFontColor = 0x0045;
inline constexpr uint16_t kDefColWidth = 0x0055;
inline constexpr uint16_t kObj = 0x005D;
inline constexpr uint16_t kColInfo = 0x007D;
inline constexpr uint16_t kImData = 0x007F;
inline constexpr uint16_t kWsBool = 0x0081;
inline constexpr uint16_t kBoundSheet = 0x0085;
inline constexpr uint16_t kCountry = 0x008C;
inline constexpr uint16_t kPalette = 0x0092;
inline constexpr uint16_t kStandardWidth = 0x0099;
inline constexpr uint16_t kSetup = 0x00A1;
inline constexpr uint16_t kShrFmla5 = 0x00BC;
inline constexpr uint16_t kMulRk = 0x00BD;
inline constexpr uint16_t kMulBlank = 0x00BE;
inline constexpr uint16_t kRString = 0x00D6;
inline constexpr uint16_t kDbCell = 0x00D7;
inline constexpr uint16_t kOleSize = 0x00DE;
inline constexpr uint16_t kXf = 0x00E0;
inline constexpr uint16_t kMergedCells = 0x00E5;
inline constexpr uint16_t kMsoDrawingGroup = 0x00EB;
inline constexpr uint16_t kMsoDrawing = 0x00EC;
inline constexpr uint16_t kSst = 0x00FC;
inline constexpr uint16_t kLabelSst = 0x00FD;
inline constexpr uint16_t kSupBook = 0x01AE;
inline constexpr uint16_t kTxo = 0x01B6;
inline constexpr uint16_t kHlink = 0x01B8;
inline constexpr uint16_t kDimensions = 0x0200;
inline constexpr uint16_t kBlank = 0x0201;
inline constexpr uint16_t kNumber = 0x0203;
inline constexpr uint16_t kLabel = 0x0204;
inline constexpr uint16_t kBoolErr = 0x0205;
inline constexpr uint16_t kFormula3 = 0x0206;
inline constexpr uint16_t kString = 0x0207;
inline constexpr uint16_t kRow = 0x0208;
inline constexpr uint16_t kBof3 = 0x0209;
inline constexpr uint16_t kIndex = 0x020B;  // INDEX, BIFF3 to BIFF8
inline constexpr uint16_t kName3 = 0x0218;
inline constexpr uint16_t kArray = 0x0221;
inline constexpr uint16_t kDefaultRowHeight = 0x0225;
inline constexpr uint16_t kFont3 = 0x0231;
inline constexpr uint16_t kTable = 0x0236;
inline constexpr uint16_t kXf3 = 0x0243;
inline constexpr uint16_t kRk = 0x027E;
inline constexpr uint16_t kStyle = 0x0293;
inline constexpr uint16_t kFormula = 0x0406;
inline constexpr uint16_t kBof4 = 0x0409;
inline constexpr uint16_t kFormat = 0x041E;
inline constexpr uint16_t kXf4 = 0x0443;
inline constexpr uint16_t kShrFmla = 0x04BC;
inline constexpr uint16_t kBof = 0x0809;
inline constexpr uint16_t kUnits = 0x1001;
inline constexpr uint16_t kChart = 0x1002;
inline constexpr uint16_t kSeriesList = 0x1016;
inline constexpr uint16_t kBegin = 0x1033;
// Chart records.
inline constexpr uint16_t kSeries = 0x1003;
inline constexpr uint16_t kDataFormat = 0x1006;
inline constexpr uint16_t kLineFormat = 0x1007;
inline constexpr uint16_t kAreaFormat = 0x100A;
inline constexpr uint16_t kChartFormat = 0x1014;
inline constexpr uint16_t kLegend = 0x1015;
inline constexpr uint16_t kBarGroup = 0x1017;
inline constexpr uint16_t kLineGroup = 0x1018;
inline constexpr uint16_t kPieGroup = 0x1019;
inline constexpr uint16_t kAreaGroup = 0x101A;
inline constexpr uint16_t kScatterGroup = 0x101B;
inline constexpr uint16_t kAxis = 0x101D;
inline constexpr uint16_t kDefaultText = 0x1024;
inline constexpr uint16_t kChartText = 0x1025;
inline constexpr uint16_t kObjectLink = 0x1027;
inline constexpr uint16_t kFrame = 0x1032;
inline constexpr uint16_t kEnd = 0x1034;
inline constexpr uint16_t kPlotArea = 0x1035;
inline constexpr uint16_t kChart3d = 0x103A;
inline constexpr uint16_t kRadarGroup = 0x103E;
inline constexpr uint16_t kSurfaceGroup = 0x103F;
inline constexpr uint16_t kRadarAreaGroup = 0x1040;
inline constexpr uint16_t kAxisParent = 0x1041;
inline constexpr uint16_t kShtProps = 0x1044;
inline constexpr uint16_t kSerToCrt = 0x1045;
inline constexpr uint16_t kPos = 0x104F;
inline constexpr uint16_t kBopPop = 0x1061;
inline constexpr uint16_t kSiIndex = 0x1065;
// Chart group, format, legend and series-name records.
inline constexpr uint16_t kChartLink = 0x1004;  // the series links of an older chart
inline constexpr uint16_t kMarkerFormat = 0x1009;
inline constexpr uint16_t kPieFormat = 0x100B;
inline constexpr uint16_t kAttachedLabel = 0x100C;
inline constexpr uint16_t kSeriesText = 0x100D;
inline constexpr uint16_t kFontX = 0x1026;
inline constexpr uint16_t kPicF = 0x103C;
inline constexpr uint16_t kSerParent = 0x104A;
inline constexpr uint16_t kAi = 0x1051;

// What GetInt answers at the end of the data, taken as a record id.
inline constexpr uint16_t kEndOfData = 0xFFFF;

// BOUNDSHEET type word: the sheet type in the high byte, the visibility in
// the low one.
inline constexpr uint16_t kSheetTypeMask = 0x0F00;
inline constexpr uint16_t kSheetTypeWorksheet = 0x0000;
inline constexpr uint16_t kSheetTypeMacro = 0x0100;
inline constexpr uint16_t kSheetTypeChart = 0x0200;
inline constexpr uint16_t kSheetTypeModule = 0x0600;
inline constexpr uint16_t kVisibilityMask = 0x0003;
inline constexpr uint16_t kVisibilityHidden = 1;
inline constexpr uint16_t kVisibilityVeryHidden = 2;

// Office Drawing records inside MSODRAWING: the version nibble of a container
// (its children follow in its body) and the record type of an object's anchor.
inline constexpr uint16_t kDrawingContainerVersion = 0x000F;
inline constexpr uint16_t kDrawingClientAnchor = 0xF010;

// BOF type words.
inline constexpr uint16_t kBofGlobals = 0x0005;
inline constexpr uint16_t kBofWorksheet = 0x0010;
inline constexpr uint16_t kBofChart = 0x0020;
inline constexpr uint16_t kBofWorkspace = 0x0100;

// BOF version words: a BIFF2 BOF may say 7; BIFF5 (and BIFF7) and BIFF8.
inline constexpr uint16_t kBofVersion2Word7 = 7;
inline constexpr uint16_t kBofVersion5 = 0x0500;
inline constexpr uint16_t kBofVersion8 = 0x0600;

// Exact matches are needed because the low byte alone would also accept ids such as 0x0609.
inline constexpr bool IsBof(uint16_t id) {
  return id == kBof2 || id == kBof3 || id == kBof4 || id == kBof;
}

// Cell records that carry a value or text (not the blank ones).
inline constexpr bool IsValueCell(uint16_t id) {
  // Both ranges rely on the numeric order of the ids: 0x0204 passes the second, 0x0201 and 0x0207
  // fall outside it, and 0x0406 needs its own test.
  return (id >= kInteger2 && id <= kFormula2) || (id >= kNumber && id <= kFormula3) ||
         id == kRString || id == kLabelSst || id == kRk || id == kFormula;
}

// A kMulBlank record spans several adjacent cells of a row, so true does not mean a single cell.
inline constexpr bool IsBlankCell(uint16_t id) {
  return id == kBlank2 || id == kBlank || id == kMulBlank;
}

}  // namespace xl::rec
