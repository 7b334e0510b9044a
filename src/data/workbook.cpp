#include "data/workbook.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <utility>

#include "data/res2dinv_text.h"
#include "data/sounding_refusal.h"
#include "data/table_cells.h"

namespace kestrava {

namespace {

// The most rows a sheet has in the spreadsheet programs that write them.
constexpr long long kMostSheetRows = 1048576;
// The most values the repeats of one row may put down: a row of an .ods
// written once and repeated a million times must not take the memory that
// a million rows of values would.
constexpr std::size_t kMostRepeatedCells = std::size_t{1} << 20;

[[noreturn]] void Refuse(std::string message) { throw WorkbookRefused(std::move(message)); }

std::string SheetColumnName(long long column) {
  std::string name;
  for (; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name;
}

std::string CellName(long long column, long long row) { return SheetColumnName(column) + std::to_string(row); }

// The name without its namespace prefix: writers choose prefixes freely
// ("x:row" and "row" are the same element).
std::string_view Local(const char* name) {
  const std::string_view full(name);
  const std::size_t colon = full.find(':');
  return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

pugi::xml_node Child(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element && Local(child.name()) == name) return child;
  return {};
}

pugi::xml_attribute Attribute(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_attribute attribute : node.attributes())
    if (Local(attribute.name()) == name) return attribute;
  return {};
}

// A zip held in memory, read part by part.
class ZipParts {
 public:
  explicit ZipParts(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
      archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
      if (!archive_) zip_source_free(source);
    }
    if (!archive_) {
      const std::string why = zip_error_strerror(&error);
      zip_error_fini(&error);
      Refuse("the zip container cannot be read (" + why + ")");
    }
    zip_error_fini(&error);
  }
  ZipParts(const ZipParts&) = delete;
  ZipParts& operator=(const ZipParts&) = delete;
  ~ZipParts() { zip_discard(archive_); }

  bool Has(const std::string& name) const { return zip_name_locate(archive_, name.c_str(), 0) >= 0; }

  // The part's bytes, its declared and its actual size within
  // kLargestWorkbookPart; nothing when the zip has no such part.
  std::optional<std::string> Read(const std::string& name) {
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
      Refuse("the part '" + name + "' cannot be read (" + zip_strerror(archive_) + ")");
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kLargestWorkbookPart) Refuse(TooLarge(name));
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) Refuse("the part '" + name + "' cannot be read (" + zip_strerror(archive_) + ")");
    std::string bytes;
    char chunk[1 << 16];
    zip_int64_t got = 0;
    // A size the zip declares falsely is caught as the part unpacks.
    while ((got = zip_fread(file, chunk, sizeof chunk)) > 0) {
      bytes.append(chunk, static_cast<std::size_t>(got));
      if (bytes.size() > kLargestWorkbookPart) {
        zip_fclose(file);
        Refuse(TooLarge(name));
      }
    }
    const std::string why = got < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (got < 0) Refuse("the part '" + name + "' is damaged (" + why + ")");
    return bytes;
  }

 private:
  static std::string TooLarge(const std::string& name) {
    return "the part '" + name + "' unpacks to more than " + std::to_string(kLargestWorkbookPart >> 20) +
           " MiB, far beyond any sheet of soundings";
  }
  zip_t* archive_ = nullptr;
};

pugi::xml_document ParseXml(const std::string& part, const std::string& bytes) {
  pugi::xml_document document;
  // The default parse expands no entities but the five of XML itself, so a
  // part cannot blow up in memory through them.
  const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
  if (!result)
    Refuse("the part '" + part + "' is not well-formed XML (" + result.description() + " at byte " +
           std::to_string(result.offset) + ")");
  return document;
}

pugi::xml_document RequiredXml(ZipParts& zip, const std::string& part) {
  const std::optional<std::string> bytes = zip.Read(part);
  if (!bytes) Refuse("the workbook has no part '" + part + "'");
  return ParseXml(part, *bytes);
}

// Row number to its cells from column 1; only rows with a value are kept.
using SheetGrid = std::map<long long, std::vector<std::string>>;

// Every cell's text within one line of the text reader: a line break or tab
// in a text cell would split its row, a double quote or a semicolon would
// change how the row is cut into cells.
std::string CellText(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    else if (c == '"') c = '\'';
    else if (c == ';') c = ',';
  }
  return text;
}

void PutCell(SheetGrid& grid, const std::string& sheet, long long row, long long column, std::string value) {
  if (value.empty()) return;
  if (row > kMostSheetRows || column > static_cast<long long>(kMostTableCells))
    Refuse("sheet '" + sheet + "', cell " + CellName(column, row) + ": a value beyond column " +
           SheetColumnName(static_cast<long long>(kMostTableCells)) + " or row " + std::to_string(kMostSheetRows) +
           ", where no table of soundings reaches");
  std::vector<std::string>& cells = grid[row];
  if (cells.size() < static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column));
  cells[static_cast<std::size_t>(column - 1)] = CellText(std::move(value));
}

// The sheet as the text reader's lines, line N for row N: "key: value" rows
// above the table as station comments, the header and its rows as quoted
// cells separated by commas, and nothing after the first empty row below the
// table.
std::string GridText(const SheetGrid& grid) {
  std::string text;
  long long line = 1;
  bool header = false;
  bool values = false;
  for (const auto& [row, cells] : grid) {
    if (values && row > line) break;  // an empty row ends the table
    text.append(static_cast<std::size_t>(row - line), '\n');
    line = row + 1;
    const auto first = std::ranges::find_if(cells, [](const std::string& cell) { return !cell.empty(); });
    if (!header && (first->find(':') != std::string::npos || first->starts_with('#'))) {
      std::string comment = first->starts_with('#') ? "" : "# ";
      for (auto cell = first; cell != cells.end(); ++cell)
        if (!cell->empty()) comment += (cell == first ? "" : " ") + *cell;
      text += comment + '\n';
      continue;
    }
    values = header;
    header = true;
    for (std::size_t i = 0; i < cells.size(); ++i) text += (i ? ",\"" : "\"") + cells[i] + '"';
    text += '\n';
    if (text.size() > kLargestWorkbookPart) Refuse("the sheet's table is larger than any sounding fills");
  }
  return text;
}

// ---- Office Open XML (.xlsx)

// "B12" as column 2, row 12; nothing for what is not a cell reference.
std::optional<std::pair<long long, long long>> CellReference(std::string_view reference) {
  long long column = 0;
  std::size_t i = 0;
  for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && column <= 100000; ++i)
    column = column * 26 + (reference[i] - 'A' + 1);
  long long row = 0;
  const auto [end, error] = std::from_chars(reference.data() + i, reference.data() + reference.size(), row);
  if (i == 0 || error != std::errc() || end != reference.data() + reference.size() || row < 1) return std::nullopt;
  return std::pair{column, row};
}

// The text of a shared string or an inline string: its own text, or that of
// its runs, leaving out the phonetic guides of East Asian text.
std::string RichText(pugi::xml_node item) {
  std::string text;
  for (pugi::xml_node child : item.children()) {
    const std::string_view name = Local(child.name());
    if (name == "t") text += child.text().get();
    else if (name == "r") text += Child(child, "t").text().get();
  }
  return text;
}

std::vector<std::string> SharedStrings(ZipParts& zip, const std::string& part) {
  std::vector<std::string> strings;
  const std::optional<std::string> bytes = zip.Read(part);
  if (!bytes) return strings;
  const pugi::xml_document document = ParseXml(part, *bytes);
  for (pugi::xml_node item : Child(document, "sst").children())
    if (Local(item.name()) == "si") strings.push_back(RichText(item));
  return strings;
}

// A target of the workbook's relationships as a part name: relative to the
// folder of workbook.xml, or from the root where it starts with '/'.
std::string PartOfTarget(std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string part = "xl/";
  while (target.starts_with("../")) {
    target.remove_prefix(3);
    part = "";
  }
  return part + std::string(target);
}

SheetGrid XlsxGrid(ZipParts& zip, const std::string& part, const std::string& sheet,
                   const std::vector<std::string>& strings) {
  const pugi::xml_document document = RequiredXml(zip, part);
  SheetGrid grid;
  long long row = 0;
  for (pugi::xml_node rowNode : Child(Child(document, "worksheet"), "sheetData").children()) {
    if (Local(rowNode.name()) != "row") continue;
    const long long numbered = Attribute(rowNode, "r").as_llong(0);
    row = numbered > 0 ? numbered : row + 1;
    long long column = 0;
    for (pugi::xml_node cell : rowNode.children()) {
      if (Local(cell.name()) != "c") continue;
      const std::optional<std::pair<long long, long long>> reference = CellReference(Attribute(cell, "r").value());
      column = reference ? reference->first : column + 1;
      const std::string_view type = Attribute(cell, "t").value();
      const pugi::xml_node value = Child(cell, "v");
      std::string text;
      if (type == "inlineStr") {
        text = RichText(Child(cell, "is"));
      } else if (!value || (value.text().empty() && type != "str")) {
        // openpyxl and some converters write a formula with an empty value:
        // nothing a spreadsheet program computed.
        if (Child(cell, "f"))
          Refuse("sheet '" + sheet + "', cell " + CellName(column, row) +
                 ": a formula without a stored value; open the workbook in a spreadsheet program and save it");
      } else if (type == "s") {
        const long long index = value.text().as_llong(-1);
        if (index < 0 || index >= static_cast<long long>(strings.size()))
          Refuse("sheet '" + sheet + "', cell " + CellName(column, row) + ": shared string " +
                 QuotedValue(value.text().get()) + " is not in the workbook's " + std::to_string(strings.size()));
        text = strings[static_cast<std::size_t>(index)];
      } else {
        text = value.text().get();  // numbers as stored, booleans 0 and 1, errors as "#DIV/0!"
      }
      PutCell(grid, sheet, row, column, std::move(text));
    }
  }
  return grid;
}

WorkbookSheet ReadXlsx(ZipParts& zip, std::string_view wanted) {
  const pugi::xml_document workbook = RequiredXml(zip, "xl/workbook.xml");
  const pugi::xml_document relations = RequiredXml(zip, "xl/_rels/workbook.xml.rels");
  WorkbookSheet read;
  read.kind = WorkbookKind::Xlsx;
  std::string relation;
  for (pugi::xml_node sheet : Child(Child(workbook, "workbook"), "sheets").children()) {
    if (Local(sheet.name()) != "sheet") continue;
    read.sheets.emplace_back(Attribute(sheet, "name").value());
    if (read.name.empty() && (wanted.empty() || wanted == read.sheets.back())) {
      read.name = read.sheets.back();
      relation = Attribute(sheet, "id").value();
    }
  }
  if (read.sheets.empty()) Refuse("the workbook has no sheet");
  if (read.name.empty()) return read;
  std::string part;
  for (pugi::xml_node link : Child(relations, "Relationships").children())
    if (Local(link.name()) == "Relationship" && relation == Attribute(link, "Id").value())
      part = PartOfTarget(Attribute(link, "Target").value());
  if (part.empty()) Refuse("sheet '" + read.name + "': the workbook names no part for it");
  std::string stringsPart = "xl/sharedStrings.xml";
  for (pugi::xml_node link : Child(relations, "Relationships").children())
    if (std::string_view(Attribute(link, "Type").value()).ends_with("/sharedStrings"))
      stringsPart = PartOfTarget(Attribute(link, "Target").value());
  read.text = GridText(XlsxGrid(zip, part, read.name, SharedStrings(zip, stringsPart)));
  return read;
}

// ---- OpenDocument (.ods)

// Far deeper than spreadsheet programs nest spans in a cell or groups of
// rows; a part nested without end would otherwise run the stack out.
constexpr int kDeepestNesting = 64;

void CheckNesting(int depth, const std::string& sheet) {
  if (depth > kDeepestNesting)
    Refuse("sheet '" + sheet + "': the part 'content.xml' nests its elements more than " +
           std::to_string(kDeepestNesting) + " deep");
}

// The text of a paragraph, its spans and spaces.
void AppendText(pugi::xml_node node, std::string& text, const std::string& sheet, int depth = 0) {
  CheckNesting(depth, sheet);
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    } else if (child.type() == pugi::node_element) {
      const std::string_view name = Local(child.name());
      if (name == "s" || name == "tab" || name == "line-break") text += ' ';
      else if (name != "annotation") AppendText(child, text, sheet, depth + 1);
    }
  }
}

std::string OdsCellText(pugi::xml_node cell, const std::string& sheet, long long row, long long column) {
  const std::string_view type = Attribute(cell, "value-type").value();
  if (type == "float" || type == "percentage" || type == "currency") return Attribute(cell, "value").value();
  if (type == "boolean") return Attribute(cell, "boolean-value").as_bool() ? "1" : "0";
  if (type == "date") return Attribute(cell, "date-value").value();
  if (type == "time") return Attribute(cell, "time-value").value();
  if (type.empty() && Attribute(cell, "formula"))
    Refuse("sheet '" + sheet + "', cell " + CellName(column, row) +
           ": a formula without a stored value; open the workbook in a spreadsheet program and save it");
  std::string text;
  for (pugi::xml_node paragraph : cell.children())
    if (Local(paragraph.name()) == "p") {
      if (!text.empty()) text += ' ';
      AppendText(paragraph, text, sheet);
    }
  return text;
}

long long Repeats(pugi::xml_node node, std::string_view attribute) {
  const long long repeats = Attribute(node, attribute).as_llong(1);
  return repeats < 1 ? 1 : repeats;
}

// The rows of a table, also those inside header rows and row groups. A row
// or cell repeated many times (as the writers pad sheets to their end) costs
// nothing while it is empty; a repeated value is put down as often as it
// stands, within the sheet's bounds.
void OdsRows(pugi::xml_node parent, const std::string& sheet, SheetGrid& grid, long long& row, int depth = 0) {
  CheckNesting(depth, sheet);
  for (pugi::xml_node node : parent.children()) {
    const std::string_view name = Local(node.name());
    if (name == "table-header-rows" || name == "table-rows" || name == "table-row-group") {
      OdsRows(node, sheet, grid, row, depth + 1);
      continue;
    }
    if (name != "table-row") continue;
    const long long rows = Repeats(node, "number-rows-repeated");
    std::vector<std::pair<long long, std::string>> values;
    long long column = 1;
    for (pugi::xml_node cell : node.children()) {
      const std::string_view cellName = Local(cell.name());
      if (cellName != "table-cell" && cellName != "covered-table-cell") continue;
      const long long columns = Repeats(cell, "number-columns-repeated");
      std::string text = OdsCellText(cell, sheet, row + 1, column);
      if (!text.empty())
        for (long long i = 0; i < columns; ++i) {
          if (column + i > static_cast<long long>(kMostTableCells)) PutCell(grid, sheet, row + 1, column + i, text);
          values.emplace_back(column + i, text);
        }
      column += std::min(columns, static_cast<long long>(kMostTableCells) + 1);
    }
    if (values.empty()) {
      row += std::min(rows, kMostSheetRows + 1);
      continue;
    }
    // rows alone first: row + rows may not fit a long long.
    if (rows > 1 && (rows > kMostSheetRows || row + rows > kMostSheetRows ||
                     values.size() * static_cast<std::size_t>(rows) > kMostRepeatedCells))
      Refuse("sheet '" + sheet + "', row " + std::to_string(row + 1) + ": a row of values repeated " +
             std::to_string(rows) + " times, more than any table of soundings holds");
    for (long long i = 0; i < rows; ++i) {
      ++row;
      for (const auto& [at, text] : values) PutCell(grid, sheet, row, at, text);
    }
  }
}

WorkbookSheet ReadOds(ZipParts& zip, std::string_view wanted) {
  const pugi::xml_document content = RequiredXml(zip, "content.xml");
  WorkbookSheet read;
  read.kind = WorkbookKind::Ods;
  pugi::xml_node chosen;
  const pugi::xml_node spreadsheet = Child(Child(Child(content, "document-content"), "body"), "spreadsheet");
  for (pugi::xml_node table : spreadsheet.children()) {
    if (Local(table.name()) != "table") continue;
    read.sheets.emplace_back(Attribute(table, "name").value());
    if (!chosen && (wanted.empty() || wanted == read.sheets.back())) {
      chosen = table;
      read.name = read.sheets.back();
    }
  }
  if (read.sheets.empty()) Refuse("the workbook has no sheet (content.xml holds no spreadsheet table)");
  if (!chosen) return read;
  SheetGrid grid;
  long long row = 0;
  OdsRows(chosen, read.name, grid, row);
  read.text = GridText(grid);
  return read;
}

bool StartsWith(std::string_view bytes, std::string_view magic) { return bytes.starts_with(magic); }

constexpr std::string_view kZipMagic("PK\x03\x04", 4);
constexpr std::string_view kCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

std::string QuotedNames(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "'" : ", '") + name + "'";
  return list;
}

}  // namespace

bool IsWorkbookBytes(std::string_view bytes) noexcept {
  return StartsWith(bytes, kZipMagic) || StartsWith(bytes, kCompoundFileMagic);
}

WorkbookSheet ReadWorkbookSheet(std::string_view bytes, std::string_view sheetName) {
  if (StartsWith(bytes, kCompoundFileMagic))
    Refuse("an Excel 97-2003 workbook (.xls) cannot be read; save it as an Excel workbook (.xlsx) and open that");
  if (!StartsWith(bytes, kZipMagic)) Refuse("not a workbook (.xlsx or .ods)");
  ZipParts zip(bytes);
  WorkbookSheet read;
  if (zip.Has("xl/workbook.xml")) read = ReadXlsx(zip, sheetName);
  else if (zip.Has("content.xml")) read = ReadOds(zip, sheetName);
  else Refuse("a zip archive that is no workbook (.xlsx or .ods): it has neither xl/workbook.xml nor content.xml");
  if (read.name.empty())
    Refuse("the workbook has no sheet '" + std::string(sheetName) + "'; its sheets are " + QuotedNames(read.sheets));
  return read;
}

std::string WorkbookSheetNote(const WorkbookSheet& sheet) {
  const auto at = std::ranges::find(sheet.sheets, sheet.name);
  return std::string(sheet.kind == WorkbookKind::Xlsx ? "Excel workbook (.xlsx)" : "OpenDocument spreadsheet (.ods)") +
         ", sheet '" + sheet.name + "' (" + std::to_string(at - sheet.sheets.begin() + 1) + " of " +
         std::to_string(sheet.sheets.size()) + ")";
}

std::string SoundingTextOf(std::string bytes, std::string_view sheetName, std::string& note) {
  note.clear();
  if (IsRes2DInvGeneralArray(bytes)) return Res2DInvSoundingText(bytes, note);
  if (!IsWorkbookBytes(bytes)) return bytes;
  WorkbookSheet sheet = ReadWorkbookSheet(bytes, sheetName);
  note = WorkbookSheetNote(sheet);
  return std::move(sheet.text);
}

}  // namespace kestrava
