// Reading an RFC 4180 table record by record straight from its bytes: a daily summary of thousands
// of rows is read without a string per field, so a month of them opens at once.
#pragma once

#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

namespace fc {

// The records of an RFC 4180 text (UTF-8; CR LF, LF or a lone CR ends a record; quoted fields may
// hold commas, doubled quotes and line breaks; a leading byte order mark is skipped). A final line end adds
// no empty record; a line with nothing on it is a record of one empty field. The text is damaged where a
// quoted field is never closed, or a quote stands inside an unquoted field or after a quoted field's end:
// reading stops there. Bytes are taken as they stand: NUL bytes (what a power cut leaves) stay in their
// field, to be seen as damage by the reader of the table.
class CsvReader {
public:
    explicit CsvReader(QByteArray text);

    // Reads the next record; false at the end of the text or where it is damaged.
    bool next();
    // The fields of the record last read, unquoted, as UTF-8 bytes; valid until the next call.
    const std::vector<std::string_view>& fields() const { return fields_; }
    bool damaged() const { return damaged_; }
    // A quoted field was never closed (the text ends inside it).
    bool unclosed() const { return unclosed_; }

private:
    struct Span {
        bool own = false; // in unquoted_, not in the text
        std::size_t from = 0, size = 0;
    };

    QByteArray text_;
    std::size_t at_ = 0;
    bool damaged_ = false;
    bool unclosed_ = false;
    std::vector<Span> spans_;
    std::string unquoted_; // quoted fields with doubled quotes, undoubled
    std::vector<std::string_view> fields_;
};

} // namespace fc
