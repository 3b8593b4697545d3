// The selectors of the attribute routines: the `attribute` word of
// `SoSetAttribute` (id 99), which says what its three other words mean, the
// values some of them take, and the `attribute` word of `SoSetSectionAttr`
// (id 18).
#pragma once

#include <cstdint>

// SoSetAttribute(attribute, a, b, c), by attribute; the words as sent.
inline constexpr uint32_t kSoAttrCharacter = 8;    // (kSoChar..., 1 on / 0 off, 0) of a font style
inline constexpr uint32_t kSoAttrAlignment = 12;   // (kSoAlign..., 0, 0) of a header or footer part
inline constexpr uint32_t kSoAttrTextColour = 28;  // (0, colour, 0) of a header or footer part
inline constexpr uint32_t kSoAttrPaperSize = 34;   // (height, width, 0), twips
inline constexpr uint32_t kSoAttrColumn = 79;      // (1, 0, 0) behind each SoColumnWidth
inline constexpr uint32_t kSoAttrDateBase = 84;    // (day number of the base date, 1, 0)
inline constexpr uint32_t kSoAttrPrintScale = 125;        // (value, kSoScale..., 0)
inline constexpr uint32_t kSoAttrPageOrder = 127;         // (order, 0, 0)
inline constexpr uint32_t kSoAttrFormatCondition = 128;   // (operator, 0, identifier + flag)
inline constexpr uint32_t kSoAttrPrintOptions = 133;      // (kSoPrintOption... bits, 0, 0)
inline constexpr uint32_t kSoAttrRowEnd = 145;            // (kSoRowEndKind, height, 0)
inline constexpr uint32_t kSoAttrRowFlags = 146;          // (flags, 0, 0) of a BIFF2 row
inline constexpr uint32_t kSoAttrOrientation = 149;       // (orientation, 0, 0) of a cell style
inline constexpr uint32_t kSoAttrWordWrap = 150;          // (wrap, 0, 0) of a cell style
inline constexpr uint32_t kSoAttrProtection = 151;        // (protection, 0, 0) of a cell style
inline constexpr uint32_t kSoAttrDefaultCellStyle = 165;  // (style, 0, 0)
inline constexpr uint32_t kSoAttrLink = 193;              // (kSoLink..., string handle, 0)
inline constexpr uint32_t kSoAttrLinkEnd = 194;           // (0, 0, 0): the link's attributes end

// kSoAttrCharacter: the character attributes.
inline constexpr uint32_t kSoCharBold = 2;
inline constexpr uint32_t kSoCharItalic = 3;
inline constexpr uint32_t kSoCharUnderline = 4;
inline constexpr uint32_t kSoCharDoubleUnderline = 5;
inline constexpr uint32_t kSoCharOutline = 7;
inline constexpr uint32_t kSoCharShadow = 8;
inline constexpr uint32_t kSoCharSubscript = 10;
inline constexpr uint32_t kSoCharSuperscript = 11;
inline constexpr uint32_t kSoCharStrikeout = 12;

// kSoAttrAlignment: a header or footer part's alignment.
inline constexpr uint32_t kSoAlignLeft = 1;
inline constexpr uint32_t kSoAlignRight = 2;
inline constexpr uint32_t kSoAlignCentre = 3;

// kSoAttrPrintScale: what the value is.
inline constexpr uint32_t kSoScalePercent = 1;
inline constexpr uint32_t kSoScaleFitWidth = 2;   // pages across
inline constexpr uint32_t kSoScaleFitHeight = 4;  // pages down

// kSoAttrPrintOptions bits.
inline constexpr uint32_t kSoPrintOptionGridlines = 1;
inline constexpr uint32_t kSoPrintOptionHeadings = 2;

// kSoAttrRowEnd: the one kind of row end the filter sends.
inline constexpr uint32_t kSoRowEndKind = 3;

// kSoAttrLink: what the string is.
inline constexpr uint32_t kSoLinkTargetFile = 2;
inline constexpr uint32_t kSoLinkTargetUrl = 128;
inline constexpr uint32_t kSoLinkLocation = 512;
// kSoAttrLink of a picture's attribute block: (kSoLinkPictureBytes, file
// offset, byte count) where its bytes begin; (kSoLinkPictureCompressed, 1,
// 0) when they are a DEFLATE-compressed metafile.
inline constexpr uint32_t kSoLinkPictureBytes = 256;
inline constexpr uint32_t kSoLinkPictureCompressed = 8192;

// SoSetSectionAttr(attribute, value, 0), by attribute.
inline constexpr uint32_t kSoSectionAttrHidden = 1;  // (1 hidden, 0 shown)
inline constexpr uint32_t kSoSectionAttrChart =
    8;  // (1 chart file or embedded chart, 0 chart sheet)
