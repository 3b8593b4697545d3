// The pictures and drawing shapes of BIFF8 workbooks as Apache POI's HSSF
// reader reads them, for the corpus comparison (compare_pictures.py).
//
// Reads corpus paths from standard input, one a line, and writes one JSON
// line per path:
//   {"file": PATH, "error": TEXT}            (POI refused the file)
// | {"file": PATH, "pictures": [PICTURE], "sheets": [SHEET]}
//   PICTURE {"format": N, "length": N, "sha256": HEX}   getAllPictures(), in store order
//   SHEET   {"name": TEXT, "shapes": [SHAPE]}            the patriarch's shapes, groups walked
//   SHAPE   {"class": NAME, "anchor": [col1, dx1, row1, dy1, col2, dx2, row2, dy2] | null,
//            "picture_index": N, "picture": PICTURE | null}  (the last two for HSSFPicture)
import java.io.BufferedReader;
import java.io.File;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.util.List;
import org.apache.poi.hssf.usermodel.HSSFAnchor;
import org.apache.poi.hssf.usermodel.HSSFClientAnchor;
import org.apache.poi.hssf.usermodel.HSSFPatriarch;
import org.apache.poi.hssf.usermodel.HSSFPicture;
import org.apache.poi.hssf.usermodel.HSSFPictureData;
import org.apache.poi.hssf.usermodel.HSSFShape;
import org.apache.poi.hssf.usermodel.HSSFShapeGroup;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;

public class PictureDump {
  // Strings are quoted as the property dump quotes them.
  static String quote(String text) {
    return PropsDump.quote(text);
  }

  static String picture(int format, byte[] data) throws Exception {
    MessageDigest digest = MessageDigest.getInstance("SHA-256");
    StringBuilder hex = new StringBuilder();
    for (byte b : digest.digest(data)) hex.append(String.format("%02x", b & 0xFF));
    return "{\"format\":" + format + ",\"length\":" + data.length + ",\"sha256\":\"" + hex + "\"}";
  }

  static void shapes(List<HSSFShape> children, StringBuilder out) {
    for (HSSFShape shape : children) {
      if (out.charAt(out.length() - 1) != '[') out.append(',');
      out.append("{\"class\":").append(quote(shape.getClass().getSimpleName()));
      HSSFAnchor anchor = shape.getAnchor();
      if (anchor instanceof HSSFClientAnchor) {
        HSSFClientAnchor a = (HSSFClientAnchor) anchor;
        out.append(",\"anchor\":[").append(a.getCol1()).append(',').append(a.getDx1()).append(',')
            .append(a.getRow1()).append(',').append(a.getDy1()).append(',').append(a.getCol2())
            .append(',').append(a.getDx2()).append(',').append(a.getRow2()).append(',')
            .append(a.getDy2()).append(']');
      } else {
        out.append(",\"anchor\":null");
      }
      if (shape instanceof HSSFPicture) {
        HSSFPicture p = (HSSFPicture) shape;
        out.append(",\"picture_index\":").append(p.getPictureIndex()).append(",\"picture\":");
        try {
          HSSFPictureData data = p.getPictureData();
          out.append(data == null ? "null" : picture(data.getFormat(), data.getData()));
        } catch (Exception | Error e) {
          out.append("null");
        }
      }
      out.append('}');
      if (shape instanceof HSSFShapeGroup) shapes(((HSSFShapeGroup) shape).getChildren(), out);
    }
  }

  static String dump(String path) {
    try (POIFSFileSystem fs = new POIFSFileSystem(new File(path), true);
         HSSFWorkbook book = new HSSFWorkbook(fs.getRoot(), true)) {
      StringBuilder out = new StringBuilder("{\"file\":" + quote(path) + ",\"pictures\":[");
      List<HSSFPictureData> all = book.getAllPictures();
      for (int i = 0; i < all.size(); ++i) {
        if (i > 0) out.append(',');
        out.append(picture(all.get(i).getFormat(), all.get(i).getData()));
      }
      out.append("],\"sheets\":[");
      for (int i = 0; i < book.getNumberOfSheets(); ++i) {
        if (i > 0) out.append(',');
        HSSFSheet sheet = book.getSheetAt(i);
        out.append("{\"name\":").append(quote(book.getSheetName(i))).append(",\"shapes\":[");
        HSSFPatriarch patriarch = sheet.getDrawingPatriarch();
        if (patriarch != null) shapes(patriarch.getChildren(), out);
        out.append("]}");
      }
      return out.append("]}").toString();
    } catch (Exception | Error e) {
      return "{\"file\":" + quote(path) + ",\"error\":" + quote(String.valueOf(e)) + "}";
    }
  }

  public static void main(String[] args) throws Exception {
    BufferedReader in =
        new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
    for (String line; (line = in.readLine()) != null;) {
      if (!line.isEmpty()) System.out.println(dump(line));
    }
  }
}
