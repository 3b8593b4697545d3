// The growable list.
//
// Invariants: Free <= Capacity; the items lie contiguously from Items, item i
// at Items + i x ItemSize; Next is Items + (Capacity - Free) x ItemSize.
#include "filter/frame/base/xllm_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace xl {
namespace {

// The byte size of `count` items, or false when it does not fit a size_t.
bool BlockBytes(uint32_t item_size, uint32_t count, std::size_t* bytes) {
  const uint64_t product = uint64_t{item_size} * count;
  if (product > std::numeric_limits<std::size_t>::max()) return false;
  // Never ask for 0 bytes: a zero-sized realloc may free the block.
  *bytes = product == 0 ? 1 : static_cast<std::size_t>(product);
  return true;
}

void PointNext(XLLMList* list) {
  list->Next = list->Items + std::size_t{list->Capacity - list->Free} * list->ItemSize;
}

}  // namespace

XLLMList* XLLMCreateList(uint32_t id, uint32_t base_index, uint32_t item_size,
                         uint32_t initial_capacity, uint32_t growth_step) {
  auto* list = static_cast<XLLMList*>(std::malloc(sizeof(XLLMList)));
  if (list == nullptr) return nullptr;
  *list = XLLMList{};
  list->HeaderSize = sizeof(XLLMList);
  list->Self = list;
  list->Capacity = list->Free = initial_capacity;
  list->ItemSize = item_size;
  list->GrowthStep = growth_step;
  list->Id = id & 0xFFFF;
  list->BaseIndex = base_index;
  if (initial_capacity != 0) {
    std::size_t bytes = 0;
    void* block = BlockBytes(item_size, initial_capacity, &bytes) ? std::malloc(bytes) : nullptr;
    if (block == nullptr) {
      std::free(list);
      return nullptr;
    }
    list->Items = list->Next = list->ItemBlock = static_cast<uint8_t*>(block);
  }
  return list;
}

int64_t XLLMAddItem(XLLMList* list, const void* item, uint32_t) {
  if (list->Free < 1) {
    list->Free = 0;
    // The capacity doubles, so n items cost O(n) copying however many
    // reallocations they take; by the step when that is more, and by one
    // item at least (a step of 0 and no capacity would leave the list full
    // and write past its block). Near the top of the count it grows by what
    // is left.
    const uint32_t room = std::numeric_limits<uint32_t>::max() - list->Capacity;
    const uint32_t step = std::min(std::max({list->GrowthStep, list->Capacity, 1u}), room);
    if (step == 0) return -1;
    if (XLLMResizeList(list, list->Capacity + step, 0) == 0) return -1;
  }
  list->Free -= 1;
  if (item != nullptr) std::memcpy(list->Next, item, list->ItemSize);
  list->Next += list->ItemSize;
  return int64_t{list->BaseIndex} + (list->Capacity - list->Free - 1);
}

int32_t XLLMResizeList(XLLMList* list, uint32_t capacity, uint32_t) {
  std::size_t bytes = 0;
  if (!BlockBytes(list->ItemSize, capacity, &bytes)) return 0;
  void* block = std::realloc(list->ItemBlock, bytes);
  if (block == nullptr) return 0;
  list->Items = list->ItemBlock = static_cast<uint8_t*>(block);
  if (capacity <= list->Capacity) {
    // Items beyond the new capacity are dropped.
    const int64_t free = int64_t{list->Free} - (int64_t{list->Capacity} - capacity);
    list->Free = free < 1 ? 0 : static_cast<uint32_t>(free);
  } else {
    list->Free += capacity - list->Capacity;
  }
  list->Capacity = capacity;
  PointNext(list);
  return 1;
}

int32_t XLLMRemoveAllItems(XLLMList* list) {
  if (list == nullptr) return 0;
  list->Free = list->Capacity;
  PointNext(list);
  return 0;
}

void* XLLMGetItem(XLLMList* list) {
  if (list == nullptr || list->Free >= list->Capacity) return nullptr;
  return list->Next - list->ItemSize;
}

void XLLMFreeList(XLLMList* list) {
  if (list == nullptr) return;
  std::free(list->ItemBlock);
  std::free(list);
}

uint32_t XLLMItemCount(const XLLMList* list) {
  return list == nullptr ? 0 : list->Capacity - list->Free;
}

void* XLLMItemAt(XLLMList* list, uint32_t index) {
  if (index >= XLLMItemCount(list)) return nullptr;
  return list->Items + std::size_t{index} * list->ItemSize;
}

}  // namespace xl
