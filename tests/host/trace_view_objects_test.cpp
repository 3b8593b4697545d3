// The view's drawing objects: pairing each placement with the tag of the
// same id that closed before it, and the JSON form.
#include "host/trace_view_objects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "core/common/so_codes.h"
#include "core/common/so_routines.h"

namespace {

host::RecordedCall Call(uint16_t id, std::vector<uint32_t> words) {
  host::RecordedCall call;
  call.id = id;
  for (uint32_t w : words) call.words[call.word_count++] = w;
  return call;
}

template <class T>
host::RecordedCall WithRecord(host::RecordedCall call, const T& record) {
  call.value.resize(sizeof record);
  std::memcpy(call.value.data(), &record, sizeof record);
  return call;
}

host::RecordedCall Open(uint32_t id) { return Call(kSoOpenTag, {kDrawingObjectTag, id, 0}); }
host::RecordedCall Close(uint32_t id) { return Call(kSoCloseTag, {kDrawingObjectTag, id}); }
host::RecordedCall Graphic(uint32_t kind, uint32_t reference) {
  GraphicObject object{};
  object.part.kind = kind;
  object.part.reference = reference;
  object.width = 100;
  object.height = 50;
  return WithRecord(Call(kSoEmbeddedGraphic, {1}), object);
}
host::RecordedCall Place(uint32_t id, uint32_t column) {
  ObjFrame frame{};
  frame.top_left.column = column;
  frame.bottom_right.column = column + 1;
  frame.pen = FramePen{30, 7, 8, 0, 0};
  frame.fill_kind = 2;
  frame.filled = 1;
  return WithRecord(Call(kSoPlaceObject, {0, id, 1}), frame);
}

std::vector<host::ViewObject> Walk(const std::vector<host::RecordedCall>& calls) {
  std::vector<host::ViewObject> objects;
  int64_t open = -1;
  for (const host::RecordedCall& call : calls) host::ViewObjectsStep(call, &open, &objects);
  return objects;
}

TEST(ViewObjects, PlacementsPairWithTheLastClosedTagOfTheirId) {
  const std::vector<host::ViewObject> objects =
      Walk({Open(4), Graphic(kGraphicKindChart, 3), Close(4), Open(4), Close(4),
            // Another tag class is no object; a placement before any tag of
            // its id, and one whose tag is already placed, stand unpaired.
            Call(kSoOpenTag, {kCellStyleTagClass, 4, 0}), Place(9, 1), Place(4, 2), Place(4, 3),
            Place(4, 5), Open(6)});
  ASSERT_EQ(objects.size(), 5u);
  EXPECT_TRUE(objects[0].graphic && objects[0].placed);
  EXPECT_EQ(objects[0].from.column, 3u) << "the first tag takes the second placement";
  EXPECT_FALSE(objects[1].graphic);
  EXPECT_EQ(objects[1].from.column, 2u) << "the later tag of the id takes the first placement";
  EXPECT_FALSE(objects[2].tagged);
  EXPECT_EQ(objects[2].id, 9u);
  EXPECT_FALSE(objects[3].tagged) << "no tag of id 4 is left to place";
  EXPECT_EQ(objects[3].from.column, 5u);
  EXPECT_TRUE(objects[4].tagged && !objects[4].placed) << "a tag still open is not placed";
}

// A close names the tag it closes: a close of another id leaves the open
// tag open, so the placement of that id finds no closed tag to pair with.
TEST(ViewObjects, ACloseClosesOnlyTheTagOfItsId) {
  const std::vector<host::ViewObject> objects =
      Walk({Open(1), Close(2), Graphic(kGraphicKindChart, 3), Place(1, 4), Place(2, 5), Close(1),
            Open(3), Open(7), Close(3), Place(7, 6), Place(3, 8)});
  ASSERT_EQ(objects.size(), 6u);
  EXPECT_TRUE(objects[0].graphic) << "the description after the stray close is the open tag's";
  EXPECT_TRUE(objects[0].closed);
  EXPECT_FALSE(objects[0].placed) << "placed before its own close";
  EXPECT_FALSE(objects[1].tagged) << "placement 1 came while tag 1 was open";
  EXPECT_FALSE(objects[2].tagged) << "no tag 2 ever opened";
  EXPECT_EQ(objects[3].id, 3u);
  EXPECT_TRUE(objects[3].closed && objects[3].placed)
      << "tag 3 closes though tag 7 opened after it";
  EXPECT_EQ(objects[3].from.column, 8u);
  EXPECT_EQ(objects[4].id, 7u);
  EXPECT_FALSE(objects[4].closed || objects[4].placed) << "tag 7 never closed";
  EXPECT_FALSE(objects[5].tagged);
  EXPECT_EQ(objects[5].from.column, 6u);
}

TEST(ViewObjects, JsonHasEveryMemberAndNullsWhatWasNotSent) {
  const std::string json = host::ViewObjectsJson(
      Walk({Open(0), Graphic(kGraphicKindPicture, 77), Close(0), Place(0, 1), Place(5, 2)}));
  EXPECT_EQ(json,
            "[{\"id\":0,\"paired\":true,\"kind\":\"picture\",\"from\":{\"column\":1,\"row\":0,"
            "\"dx\":0,\"dy\":0},\"to\":{\"column\":2,\"row\":0,\"dx\":0,\"dy\":0},\"width\":100,"
            "\"height\":50,\"reference\":77,\"data_format\":0,\"pen\":{\"width\":30,\"colour\":7,"
            "\"kind\":8},\"fill\":{\"kind\":2,\"colour\":0,\"variant\":0},\"filled\":1,"
            "\"picture\":{\"offset\":77,\"length\":0,\"compressed\":false,\"size\":null,"
            "\"sha256\":null}},"
            "{\"id\":5,\"paired\":false,\"kind\":null,\"from\":{\"column\":2,\"row\":0,\"dx\":0,"
            "\"dy\":0},\"to\":{\"column\":3,\"row\":0,\"dx\":0,\"dy\":0},\"width\":null,"
            "\"height\":null,\"reference\":null,\"data_format\":null,\"pen\":{\"width\":30,"
            "\"colour\":7,\"kind\":8},\"fill\":{\"kind\":2,\"colour\":0,\"variant\":0},"
            "\"filled\":1,\"picture\":null}]");
}

// A BIFF8 picture: its attribute block inside the tag gives where its bytes
// lie, its PictureObject the size; the picture member carries both, and the
// digest once the viewer read the bytes.
TEST(ViewObjects, PictureAttributesAndDigestReachBothViews) {
  PictureObject picture{};
  picture.width = 40;
  picture.height = 20;
  std::vector<host::ViewObject> objects =
      Walk({Open(3), Call(kSoBeginAttrBlock, {1}), Call(kSoSetAttribute, {193, 256, 5000, 120, 0}),
            Call(kSoSetAttribute, {193, 8192, 1, 0, 0}), Call(kSoSetAttribute, {194, 0, 0, 0, 0}),
            WithRecord(Call(kSoEmbeddedPicture, {1}), picture), Close(3), Place(3, 0)});
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_TRUE(host::ViewObjectHasPicture(objects[0]));
  objects[0].picture_read = true;
  objects[0].picture_size = 9000;
  objects[0].picture_sha256 = "ab";
  const std::string json = host::ViewObjectsJson(objects);
  EXPECT_NE(json.find("\"kind\":\"picture\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"width\":40,\"height\":20,\"reference\":5000"), std::string::npos) << json;
  EXPECT_NE(json.find("\"picture\":{\"offset\":5000,\"length\":120,\"compressed\":true,"
                      "\"size\":9000,\"sha256\":\"ab\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(host::ViewObjectsText(objects).find(
                "picture at 5000 (120 in its record) compressed, 9000 bytes sha256 ab"),
            std::string::npos);
  // A picture whose BLIP was not found has no bytes to read.
  const std::vector<host::ViewObject> missing =
      Walk({Open(4), Call(kSoSetAttribute, {193, 256, 0, 0, 0}),
            WithRecord(Call(kSoEmbeddedPicture, {1}), picture), Close(4)});
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_FALSE(host::ViewObjectHasPicture(missing[0]));
}

// A chart's picture fill: a picture of its own tag class. Its close and
// the drawing-object tag of the same id close only their own; a placement
// of that id goes to the drawing object, never to the fill, and the fill
// stands as a picture read from its IMDATA, not as an unpaired tag.
TEST(ViewObjects, APictureFillIsAPictureOfItsOwnTagClass) {
  const auto open_fill = [](uint32_t id) {
    return Call(kSoOpenTag, {kChartPictureFillTag, id, 0});
  };
  const auto close_fill = [](uint32_t id) { return Call(kSoCloseTag, {kChartPictureFillTag, id}); };
  std::vector<host::ViewObject> objects =
      Walk({open_fill(5), Close(5), Graphic(kGraphicKindPicture, 900), close_fill(5), Open(5),
            close_fill(5), Graphic(kGraphicKindChart, 2), Close(5), Place(5, 1)});
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_TRUE(objects[0].fill && objects[0].closed && !objects[0].placed);
  EXPECT_EQ(objects[0].kind, kGraphicKindPicture) << "the drawing close left the fill open";
  EXPECT_EQ(objects[0].reference, 900u);
  EXPECT_TRUE(host::ViewObjectHasPicture(objects[0]));
  EXPECT_FALSE(objects[1].fill);
  EXPECT_EQ(objects[1].kind, kGraphicKindChart) << "the fill's close left the chart's tag open";
  EXPECT_TRUE(objects[1].placed);
  EXPECT_EQ(objects[1].from.column, 1u);
  objects[0].picture_read = true;
  objects[0].picture_size = 12;
  objects[0].picture_sha256 = "cd";
  const std::string json = host::ViewObjectsJson({objects[0]});
  EXPECT_EQ(json,
            "[{\"id\":5,\"paired\":false,\"kind\":\"picture_fill\",\"from\":null,\"to\":null,"
            "\"width\":100,\"height\":50,\"reference\":900,\"data_format\":0,\"pen\":null,"
            "\"fill\":null,\"filled\":null,\"picture\":{\"offset\":900,\"length\":0,"
            "\"compressed\":false,\"size\":12,\"sha256\":\"cd\"}}]");
  const std::string text = host::ViewObjectsText({objects[0]});
  EXPECT_EQ(text,
            "  objects: 1\n    object 5 picture fill, 100 x 50, reference 900, data format 0, "
            "picture at 900, 12 bytes sha256 cd\n");
}

}  // namespace
