// A growable list of fixed-size items, appended one by one and walked by
// index. A full list doubles its capacity, or grows by its step when that is
// more, so appending n items costs O(n) copying. The functions take no
// instance block; a list is owned by whoever created it.
#pragma once

#include <cstdint>

namespace xl {

struct XLLMList {
  uint32_t HeaderSize;  // sizeof(XLLMList)
  uint32_t Id;          // the caller's id, low 16 bits; kept, not interpreted
  uint32_t GrowthStep;  // least number of items added to the capacity when the list is full
  uint32_t ItemSize;    // bytes per item
  uint32_t Capacity;    // items the item block holds
  uint32_t Free;        // empty item places: Capacity - item count
  uint32_t BaseIndex;   // added to an item's index in XLLMAddItem's result
  uint32_t Reserved;    // 0
  uint8_t* Items;       // the first item
  uint8_t* Next;        // where the next item goes
  XLLMList* Self;       // the header itself
  uint8_t* ItemBlock;   // the allocated item block (Items), null when none
};

// The new list, or null when allocating fails.
XLLMList* XLLMCreateList(uint32_t id, uint32_t base_index, uint32_t item_size,
                         uint32_t initial_capacity, uint32_t growth_step);
// Appends a copy of `item` (or reserves the place when null). Returns base
// index + the new item's index, or -1 when the list could not grow.
int64_t XLLMAddItem(XLLMList* list, const void* item, uint32_t unused);
// 1 when the item block now holds `capacity` items; 0 when reallocating failed
// (the list is unchanged).
int32_t XLLMResizeList(XLLMList* list, uint32_t capacity, uint32_t unused);
// Empties the list, keeping its block and capacity. Accepts null.
int32_t XLLMRemoveAllItems(XLLMList* list);
// The last item, or null when the list is empty or null.
void* XLLMGetItem(XLLMList* list);
// Frees the item block and the header. Accepts null.
void XLLMFreeList(XLLMList* list);

// The number of items, and item i (null when i is out of range).
uint32_t XLLMItemCount(const XLLMList* list);
void* XLLMItemAt(XLLMList* list, uint32_t index);

}  // namespace xl
