#include "logic/csvreader.h"

#include <cstring>

namespace fc {

CsvReader::CsvReader(QByteArray text) : text_(std::move(text)) {
    // A byte order mark some editors put first is no part of the first field.
    if (text_.startsWith("\xef\xbb\xbf"))
        at_ = 3;
}

bool CsvReader::next() {
    fields_.clear();
    spans_.clear();
    unquoted_.clear();
    const char* const data = text_.constData();
    const std::size_t size = std::size_t(text_.size());
    if (damaged_ || at_ >= size)
        return false;
    std::size_t i = at_;
    for (;;) {
        // One field starts at i.
        Span span;
        if (i < size && data[i] == '"') {
            ++i;
            const std::size_t from = i;
            bool doubled = false;
            for (;;) {
                const void* q = i < size ? std::memchr(data + i, '"', size - i) : nullptr;
                if (!q) {
                    damaged_ = unclosed_ = true;
                    return false;
                }
                i = std::size_t(static_cast<const char*>(q) - data);
                if (i + 1 < size && data[i + 1] == '"') {
                    doubled = true;
                    i += 2;
                    continue;
                }
                break;
            }
            if (doubled) {
                span.own = true;
                span.from = unquoted_.size();
                for (std::size_t k = from; k < i; ++k) {
                    unquoted_.push_back(data[k]);
                    if (data[k] == '"')
                        ++k; // the second of a doubled quote
                }
                span.size = unquoted_.size() - span.from;
            } else {
                span.from = from;
                span.size = i - from;
            }
            ++i; // the closing quote: only a separator or a line end may follow
            if (i < size && data[i] != ',' && data[i] != '\r' && data[i] != '\n') {
                damaged_ = true;
                return false;
            }
        } else {
            span.from = i;
            while (i < size && data[i] != ',' && data[i] != '\r' && data[i] != '\n') {
                if (data[i] == '"') {
                    damaged_ = true;
                    return false;
                }
                ++i;
            }
            span.size = i - span.from;
        }
        spans_.push_back(span);
        if (i < size && data[i] == ',') {
            ++i;
            continue;
        }
        // A line end or the end of the text ends the record.
        if (i < size && data[i++] == '\r' && i < size && data[i] == '\n')
            ++i;
        break;
    }
    at_ = i;
    fields_.reserve(spans_.size());
    for (const Span& s : spans_)
        fields_.emplace_back((s.own ? unquoted_.data() : data) + s.from, s.size);
    return true;
}

} // namespace fc
