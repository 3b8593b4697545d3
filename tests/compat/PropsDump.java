// The property sets of compound files as Apache POI's property-set reader
// reads them, for the corpus comparison (compare_props.py).
//
// Reads corpus paths from standard input, one a line, and writes one JSON
// line per path:
//   {"file": PATH, "container": true | false, "streams": [STREAM]}
//   STREAM  {"stream": "summary" | "document", "error": TEXT}  (POI refused it)
//         | {"stream": ..., "sections": [SECTION]}
//   SECTION {"fmtid": "{...}", "codepage": N (-1: none), "dictionary": {"id": NAME} | null,
//            "properties": [{"id", "type", "value"}]}
// A value is a string (decoded by POI in the section's code page), a number
// (VT_I4 and other integers as POI gives them), {"bits": HEX} for a double,
// true or false, {"ms": N} for a date (milliseconds since 1970), or null.
// Strings are written with every character outside printable ASCII escaped.
import java.io.BufferedReader;
import java.io.File;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.Date;
import java.util.Map;
import org.apache.poi.hpsf.Property;
import org.apache.poi.hpsf.PropertySet;
import org.apache.poi.hpsf.PropertySetFactory;
import org.apache.poi.hpsf.Section;
import org.apache.poi.poifs.filesystem.DirectoryNode;
import org.apache.poi.poifs.filesystem.DocumentInputStream;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;

public class PropsDump {
  private static final String[][] STREAMS = {
    {"\005SummaryInformation", "summary"}, {"\005DocumentSummaryInformation", "document"}};

  static String quote(String text) {
    StringBuilder out = new StringBuilder("\"");
    for (int i = 0; i < text.length(); ++i) {
      char c = text.charAt(i);
      if (c == '"' || c == '\\') {
        out.append('\\').append(c);
      } else if (c < 0x20 || c > 0x7E) {
        out.append(String.format("\\u%04x", (int) c));
      } else {
        out.append(c);
      }
    }
    return out.append('"').toString();
  }

  static String value(Object value) {
    if (value == null) return "null";
    if (value instanceof String) return quote((String) value);
    if (value instanceof Boolean) return value.toString();
    if (value instanceof Double) {
      return String.format("{\"bits\":\"%016X\"}", Double.doubleToRawLongBits((Double) value));
    }
    if (value instanceof Integer || value instanceof Long || value instanceof Short) {
      return value.toString();
    }
    if (value instanceof Date) return "{\"ms\":" + ((Date) value).getTime() + "}";
    return "null";
  }

  static String section(Section s) {
    StringBuilder out = new StringBuilder();
    out.append("{\"fmtid\":").append(quote(String.valueOf(s.getFormatID())));
    out.append(",\"codepage\":").append(s.getCodepage());
    Map<Long, String> dictionary = s.getDictionary();
    out.append(",\"dictionary\":");
    if (dictionary == null) {
      out.append("null");
    } else {
      out.append('{');
      boolean first = true;
      for (Map.Entry<Long, String> e : dictionary.entrySet()) {
        if (!first) out.append(',');
        first = false;
        out.append(quote(String.valueOf(e.getKey()))).append(':').append(quote(e.getValue()));
      }
      out.append('}');
    }
    out.append(",\"properties\":[");
    boolean first = true;
    for (Property p : s.getProperties()) {
      if (!first) out.append(',');
      first = false;
      out.append("{\"id\":").append(p.getID()).append(",\"type\":").append(p.getType());
      out.append(",\"value\":").append(value(p.getValue())).append('}');
    }
    return out.append("]}").toString();
  }

  static String stream(DirectoryNode root, String name, String label) {
    try (DocumentInputStream in = root.createDocumentInputStream(name)) {
      PropertySet set = PropertySetFactory.create(in);
      StringBuilder out = new StringBuilder("{\"stream\":\"" + label + "\",\"sections\":[");
      boolean first = true;
      for (Section s : set.getSections()) {
        if (!first) out.append(',');
        first = false;
        out.append(section(s));
      }
      return out.append("]}").toString();
    } catch (Throwable error) {
      return "{\"stream\":\"" + label + "\",\"error\":" + quote(error.getClass().getSimpleName()) + "}";
    }
  }

  static String file(String path) {
    StringBuilder out = new StringBuilder("{\"file\":" + quote(path));
    try (POIFSFileSystem fs = new POIFSFileSystem(new File(path), true)) {
      DirectoryNode root = fs.getRoot();
      out.append(",\"container\":true,\"streams\":[");
      boolean first = true;
      for (String[] stream : STREAMS) {
        if (!root.hasEntry(stream[0])) continue;
        if (!first) out.append(',');
        first = false;
        out.append(stream(root, stream[0], stream[1]));
      }
      out.append(']');
    } catch (Throwable error) {
      out.append(",\"container\":false,\"streams\":[]");
    }
    return out.append('}').toString();
  }

  public static void main(String[] args) throws Exception {
    BufferedReader in =
        new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
    for (String path; (path = in.readLine()) != null; ) {
      if (!path.isEmpty()) System.out.println(file(path));
    }
  }
}
