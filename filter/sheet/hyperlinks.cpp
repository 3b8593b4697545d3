// Reading one HLINK record and sending its link (see hyperlinks.h); the
// record's layout is taken apart in hyperlink_record.cpp.
//
// The link data is read whole into a block of its own (the reader copies
// across as many buffer refills as it takes); a 16-bit work block of as many
// characters as the data has bytes holds each string while it is handed to
// the host, which keeps its own copy. Both blocks live for one call.
#include "filter/sheet/hyperlinks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "core/common/host_records.h"
#include "core/common/so_attributes.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/hyperlink_record.h"
#include "filter/tables/code_pages.h"

namespace xl {
namespace {

// The two blocks of one call, released together.
struct LinkBlocks {
  uint8_t* data = nullptr;
  uint16_t* work = nullptr;
};

void Release(LinkBlocks* blocks) {
  std::free(blocks->data);
  std::free(blocks->work);
  *blocks = LinkBlocks{};
}

// Bytes of the record that lie in the file: a record cut by the end of the
// file keeps what is there.
uint32_t BytesInFile(uint32_t start, uint32_t length, const XlProc* proc) {
  const uint32_t size = proc->Work.FileSize;
  if (size == 0) return length;  // the size is not known
  return start < size ? std::min(length, size - start) : 0;
}

void RegisterText(std::span<const uint16_t> text, uint32_t* handle, XlProc* proc) {
  SoRegisterString(text.data(), kCharsetUnicode, static_cast<uint32_t>(text.size()), handle, proc);
}

uint32_t RegisterLinkString(std::span<const uint8_t> data, const LinkString& string,
                            std::span<uint16_t> work, XlProc* proc) {
  uint32_t handle = kNoStringHandle;
  if (!string.present) return handle;
  RegisterText(work.first(CopyLinkString(data, string, work)), &handle, proc);
  return handle;
}

uint32_t TargetKindCode(LinkTargetKind kind) {
  return kind == LinkTargetKind::kUrl ? kSoLinkTargetUrl : kSoLinkTargetFile;
}

// Registers the strings and names target and location in an attribute
// block; returns the link's HyperlinkInfo.
HyperlinkInfo SendLink(std::span<const uint8_t> data, const HyperlinkParts& parts,
                       std::span<uint16_t> work, XlProc* proc) {
  HyperlinkInfo info{0, 0, kNoStringHandle};
  info.description = RegisterLinkString(data, parts.description, work, proc);
  const uint32_t location = RegisterLinkString(data, parts.location, work, proc);
  uint32_t target = kNoStringHandle;
  const uint32_t target_length = ComposeLinkTarget(data, parts.target, work);
  if (target_length > 0) RegisterText(work.first(target_length), &target, proc);

  if (target == kNoStringHandle && location == kNoStringHandle) return info;
  SoBeginAttrBlock(&info.block, proc);
  if (target != kNoStringHandle)
    SoSetAttribute(kSoAttrLink, TargetKindCode(parts.target.kind), target, 0, proc);
  if (location != kNoStringHandle) SoSetAttribute(kSoAttrLink, kSoLinkLocation, location, 0, proc);
  SoSetAttribute(kSoAttrLinkEnd, 0, 0, 0, proc);
  return info;
}

}  // namespace

uint16_t ScanForHyperlink(BlockFile*, uint8_t* link_record, uint32_t length, XlProc* proc) {
  const uint32_t start = MyTell(nullptr, proc);
  const uint32_t size = BytesInFile(start, length, proc);
  uint16_t result = 0;
  LinkBlocks blocks;
  if (size >= kLinkFixedPart) {
    blocks.data = static_cast<uint8_t*>(std::calloc(size, 1));
    blocks.work = static_cast<uint16_t*>(std::calloc(size, sizeof(uint16_t)));
  }
  if (blocks.data != nullptr && blocks.work != nullptr) {
    const std::span<const uint8_t> data(blocks.data, size);
    if (MyXRead(nullptr, std::span<uint8_t>(blocks.data, size), size, proc) == 0) {
      const HyperlinkParts parts = ParseHyperlink(data);
      if (parts.is_link) {
        const HyperlinkInfo info =
            SendLink(data, parts, std::span<uint16_t>(blocks.work, size), proc);
        std::memcpy(link_record, &info, sizeof info);
        result = 1;
      }
    }
  }
  Release(&blocks);
  const uint64_t behind = uint64_t{start} + length;
  SeekToOffset(static_cast<uint32_t>(std::min<uint64_t>(behind, UINT32_MAX)), proc);
  return result;
}

}  // namespace xl
