// The growable list.
#include "filter/frame/base/xllm_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using xl::XLLMList;

// The tests drive the growable list through its free functions and check both what these return
// and the list's own fields. Every list a test creates is its own and is freed at the end, so the
// tests share no state. Two kinds of index are in play: XLLMAddItem answers with a number counted
// from the list's first index, while XLLMItemAt, and so ItemAt, counts from zero.
struct Item {
  uint32_t sheet;
  uint32_t offset;
};

// Copies the item out, so the result does not depend on the block staying where it is. The index
// must be below the item count, because XLLMItemAt gives null past the end and memcpy must not
// read from null.
Item ItemAt(XLLMList* list, uint32_t index) {
  Item item{};
  std::memcpy(&item, xl::XLLMItemAt(list, index), sizeof item);
  return item;
}

// A full list doubles (the step is the least it grows by).
TEST(ListTest, DoublesWhenFullAndKeepsItems) {
  XLLMList* list = xl::XLLMCreateList(0x12345, 100, sizeof(Item), 4, 4);
  ASSERT_NE(list, nullptr);
  // The id keeps its low 16 bits: 0x12345 becomes 0x2345.
  EXPECT_EQ(list->Id, 0x2345u);
  EXPECT_EQ(list->HeaderSize, sizeof(XLLMList));
  EXPECT_EQ(list->Self, list);
  for (uint32_t i = 0; i < 9; ++i) {
    const Item item{i, 1000 + i};
    EXPECT_EQ(xl::XLLMAddItem(list, &item, 0), 100 + i);
    // Capacity is read after the add: the fifth item (i = 4) finds 4 of 4 places taken and doubles
    // to 8, the ninth (i = 8) doubles to 16.
    EXPECT_EQ(list->Capacity, i < 4 ? 4u : i < 8 ? 8u : 16u) << "after item " << i;
  }
  EXPECT_EQ(xl::XLLMItemCount(list), 9u);
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(ItemAt(list, i).offset, 1000 + i);
  EXPECT_EQ(static_cast<Item*>(xl::XLLMGetItem(list))->sheet, 8u);
  EXPECT_EQ(xl::XLLMItemAt(list, 9), nullptr);
  xl::XLLMFreeList(list);
}

TEST(ListTest, StartsWithoutABlockWhenCapacityIsZero) {
  XLLMList* list = xl::XLLMCreateList(1, 0, sizeof(Item), 0, 3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ItemBlock, nullptr);
  EXPECT_EQ(xl::XLLMGetItem(list), nullptr);
  const Item item{7, 8};
  EXPECT_EQ(xl::XLLMAddItem(list, &item, 0), 0);
  // Doubling zero gives zero, so here the step of 3 decides the size.
  EXPECT_EQ(list->Capacity, 3u);
  EXPECT_EQ(ItemAt(list, 0).offset, 8u);
  xl::XLLMFreeList(list);
}

TEST(ListTest, NullItemReservesThePlace) {
  XLLMList* list = xl::XLLMCreateList(1, 0, sizeof(Item), 2, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(xl::XLLMAddItem(list, nullptr, 0), 0);
  const Item item{1, 2};
  EXPECT_EQ(xl::XLLMAddItem(list, &item, 0), 1);
  EXPECT_EQ(xl::XLLMItemCount(list), 2u);
  EXPECT_EQ(ItemAt(list, 1).offset, 2u);
  xl::XLLMFreeList(list);
}

TEST(ListTest, RemoveAllStartsAgainAtIndexZero) {
  XLLMList* list = xl::XLLMCreateList(1, 5, sizeof(Item), 2, 2);
  ASSERT_NE(list, nullptr);
  const Item a{1, 1}, b{2, 2}, c{3, 3};
  xl::XLLMAddItem(list, &a, 0);
  xl::XLLMAddItem(list, &b, 0);
  xl::XLLMAddItem(list, &c, 0);
  EXPECT_EQ(xl::XLLMRemoveAllItems(list), 0);
  EXPECT_EQ(xl::XLLMItemCount(list), 0u);
  EXPECT_EQ(list->Capacity, 4u);
  // Numbering restarts at the first index, 5, rather than going on at 8.
  EXPECT_EQ(xl::XLLMAddItem(list, &c, 0), 5);
  EXPECT_EQ(ItemAt(list, 0).sheet, 3u);
  xl::XLLMFreeList(list);
}

TEST(ListTest, ShrinkingDropsItemsBeyondTheNewCapacity) {
  XLLMList* list = xl::XLLMCreateList(1, 0, sizeof(Item), 4, 4);
  ASSERT_NE(list, nullptr);
  const Item item{1, 1};
  for (int i = 0; i < 3; ++i) xl::XLLMAddItem(list, &item, 0);
  EXPECT_EQ(xl::XLLMResizeList(list, 2, 0), 1);
  EXPECT_EQ(list->Capacity, 2u);
  EXPECT_EQ(xl::XLLMItemCount(list), 2u);
  // Next has to move back with the count, to just behind the second item.
  EXPECT_EQ(list->Next, list->Items + 2 * sizeof(Item));
  xl::XLLMFreeList(list);
}

// A step of 0 would leave a full list full and write the next item past its
// block; the list still grows, by doubling.
TEST(ListTest, ZeroStepStillGrows) {
  XLLMList* list = xl::XLLMCreateList(1, 0, sizeof(Item), 1, 0);
  ASSERT_NE(list, nullptr);
  const Item item{9, 9};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(xl::XLLMAddItem(list, &item, 0), i);
  EXPECT_EQ(list->Capacity, 8u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(ItemAt(list, i).sheet, 9u);
  xl::XLLMFreeList(list);
}

// Many items from a small step: every item is kept, and the block never
// holds more than twice the items.
TEST(ListTest, ManyItemsKeepTheBlockWithinTwiceTheirCount) {
  XLLMList* list = xl::XLLMCreateList(1, 0, sizeof(Item), 4, 4);
  ASSERT_NE(list, nullptr);
  constexpr uint32_t kItems = 200000;
  for (uint32_t i = 0; i < kItems; ++i) {
    const Item item{i, ~i};
    ASSERT_EQ(xl::XLLMAddItem(list, &item, 0), i);
  }
  EXPECT_EQ(xl::XLLMItemCount(list), kItems);
  // Doubling from 4 first reaches 200000 at 262144, well below the limit of 400000.
  EXPECT_LE(list->Capacity, 2 * kItems);
  for (uint32_t i = 0; i < kItems; i += 997) EXPECT_EQ(ItemAt(list, i).offset, ~i) << i;
  xl::XLLMFreeList(list);
}

TEST(ListTest, SizeThatDoesNotFitFailsAndKeepsTheList) {
  // The product asked for below is close to 2 to the 63rd; cut to 32 bits it would be 0x80000000,
  // which looks like an ordinary size.
  XLLMList* list = xl::XLLMCreateList(1, 0, 0x80000000u, 0, 0);
  ASSERT_NE(list, nullptr);
  // 0x80000000 x 0xFFFFFFFF bytes cannot be had; the list stays empty and usable.
  EXPECT_EQ(xl::XLLMResizeList(list, 0xFFFFFFFFu, 0), 0);
  EXPECT_EQ(list->Capacity, 0u);
  EXPECT_EQ(xl::XLLMItemCount(list), 0u);
  xl::XLLMFreeList(list);
}

TEST(ListTest, NullListIsAccepted) {
  EXPECT_EQ(xl::XLLMRemoveAllItems(nullptr), 0);
  EXPECT_EQ(xl::XLLMGetItem(nullptr), nullptr);
  EXPECT_EQ(xl::XLLMItemCount(nullptr), 0u);
  xl::XLLMFreeList(nullptr);
}

}  // namespace
