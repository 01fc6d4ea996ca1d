#include "roster/csv_reader.h"

#include <algorithm>
#include <cstring>

namespace tovrenal::roster {
namespace {

constexpr std::size_t kChunk = 1 << 16;
// A quoted field this long is taken as a quote never closed: no roster
// holds such a cell, and memory stays bounded.
constexpr std::size_t kLongestQuoted = std::size_t{1} << 20;

}  // namespace

ByteSource bytes_of(std::string_view text) {
    return [text](char* buffer, std::size_t size) mutable {
        const std::size_t n = std::min(size, text.size());
        text.copy(buffer, n);
        text.remove_prefix(n);
        return n;
    };
}

bool RecordSource::next_view(CsvRecord& scratch, RecordView& view) {
    if (!next(scratch)) return false;
    view.fields.assign(scratch.fields.begin(), scratch.fields.end());
    view.line = scratch.line;
    view.unterminated = scratch.unterminated;
    view.unsaved_formulas = scratch.unsaved_formulas;
    return true;
}

std::string RecordSource::place(long line, std::optional<std::size_t>) const {
    return "第 " + std::to_string(line) + " 行";
}

CsvReader::CsvReader(ByteSource source) : source_(std::move(source)), buffer_(kChunk) {}

bool CsvReader::fill() {
    if (eof_) return false;
    // Keep the current record and what has not been read yet: the separator
    // sniffing looks ahead, an unclosed quote goes back.
    if (const std::size_t shift = std::min(pos_, mark_); shift > 0) {
        std::memmove(buffer_.data(), buffer_.data() + shift, end_ - shift);
        end_ -= shift;
        pos_ -= shift;
        mark_ -= shift;
        quote_at_ = quote_at_ >= shift ? quote_at_ - shift : 0;
        if (break_quote_at_) *break_quote_at_ -= shift;  // in the current record, kept
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const std::size_t got = source_(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) eof_ = true;
    end_ += got;
    return got > 0;
}

int CsvReader::refill_and_peek() {
    if (!fill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

void CsvReader::take_plain_run(std::string& field) {
    const char* data = buffer_.data();
    std::size_t at = pos_;
    while (at < end_) {
        if (ends_run_[static_cast<unsigned char>(data[at])]) break;
        ++at;
    }
    field.append(data + pos_, at - pos_);
    pos_ = at;
}

bool CsvReader::next(CsvRecord& record) {
    if (!started_) {
        started_ = true;
        // A byte-order mark, then the first line decides the separator.
        while (end_ - pos_ < 3 && fill()) {
        }
        if (end_ - pos_ >= 3 && std::memcmp(buffer_.data() + pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
        for (;;) {
            const auto first = std::string_view(buffer_.data() + pos_, end_ - pos_);
            const auto newline = first.find('\n');
            if (newline != std::string_view::npos || eof_) {
                const auto line = first.substr(0, newline);
                if (line.find('\t') != std::string_view::npos && line.find(',') == std::string_view::npos) {
                    separator_ = '\t';
                    ends_run_ = run_ends('\t');
                }
                break;
            }
            if (!fill() && !eof_) break;
        }
    }

    std::size_t count = 0;
    const auto field = [&]() -> std::string& {
        if (count == record.fields.size()) record.fields.emplace_back();
        std::string& f = record.fields[count++];
        f.clear();
        return f;
    };

    mark_ = pos_;
    for (;;) {
        // Skip lines with nothing on them.
        mark_ = pos_;
        int c = peek();
        if (c < 0) return false;
        if (c == '\r' || c == '\n') {
            get();
            if (c == '\r' && peek() == '\n') get();
            ++line_;
            continue;
        }
        break;
    }

    record.line = line_;
    record.unterminated = false;
    break_quote_at_.reset();
    std::string* current = &field();
    for (;;) {
        take_plain_run(*current);
        int c = get();
        if (c < 0) break;
        if (c == '"' && current->empty()) {
            // A quoted field: up to the closing quote, "" is one quote.
            quote_at_ = pos_ - 1;
            quote_line_ = line_;
            for (;;) {
                c = get();
                if (c < 0 || pos_ - quote_at_ > kLongestQuoted) {
                    record.unterminated = true;
                    --count;  // the unclosed field is no field
                    skip_unclosed_quote();
                    break;
                }
                if (c == '"') {
                    if (peek() == '"') {
                        get();
                        current->push_back('"');
                        continue;
                    }
                    break;
                }
                if (c == '\n') {
                    if (!break_quote_at_) {
                        break_quote_at_ = quote_at_;
                        break_quote_line_ = quote_line_;
                        fields_before_break_ = count - 1;
                    }
                    ++line_;
                }
                current->push_back(static_cast<char>(c));
            }
            if (record.unterminated) break;
            continue;  // what follows the closing quote belongs to the same field
        }
        if (c == separator_) {
            current = &field();
            continue;
        }
        if (c == '\r' && peek() == '\n') continue;  // the LF ends the record
        if (c == '\n') {
            ++line_;
            break;
        }
        current->push_back(static_cast<char>(c));
    }
    // A quote that ran over a line break and left the record out of step
    // with the header most likely never meant to: a stray quote that met the
    // next quoted field lines later. It is unclosed at the break, and the
    // lines it swallowed are read as their own records.
    if (break_quote_at_ && header_fields_ && (record.unterminated || count != *header_fields_)) {
        record.unterminated = true;
        count = fields_before_break_;
        quote_at_ = *break_quote_at_;
        quote_line_ = break_quote_line_;
        skip_unclosed_quote();
    }
    record.fields.resize(count);
    if (!header_fields_) header_fields_ = count;
    return true;
}

bool CsvReader::next_view(CsvRecord& scratch, RecordView& view) {
    // The common line, whole in the buffer, not blank, without a quote: its
    // fields are the runs between separators, up to the LF (a CR before it
    // dropped, as next() drops it). Anything else is next()'s to read.
    if (started_ && pos_ < end_ && buffer_[pos_] != '\n' && buffer_[pos_] != '\r') {
        const char* const data = buffer_.data();
        // Held apart from the members: the views stored below could alias
        // them as far as the compiler knows, and it would read them anew
        // at every byte.
        const std::size_t end = end_;
        const std::array<bool, 256> ends_run = ends_run_;
        const char separator = separator_;
        view.fields.clear();
        std::size_t from = pos_;
        for (std::size_t at = pos_; at < end; ++at) {
            if (!ends_run[static_cast<unsigned char>(data[at])]) continue;
            const char c = data[at];
            if (c == separator) {
                view.fields.emplace_back(data + from, at - from);
                from = at + 1;
                continue;
            }
            if (c == '"') break;  // next() reads the quotes
            const std::size_t line_end = at;
            if (c == '\r') {
                if (at + 1 == end) break;             // CRLF or a lone CR: the buffer cannot tell yet
                if (data[at + 1] != '\n') continue;  // a lone CR is part of its field
                ++at;                                // CRLF: the CR is dropped
            }
            view.fields.emplace_back(data + from, line_end - from);
            view.line = line_++;
            view.unterminated = false;
            view.unsaved_formulas.clear();
            pos_ = at + 1;
            return true;
        }
    }
    return RecordSource::next_view(scratch, view);
}

void CsvReader::skip_unclosed_quote() {
    pos_ = quote_at_ + 1;
    line_ = quote_line_;
    for (int c; (c = get()) >= 0;) {
        if (c == '\n') {
            ++line_;
            return;
        }
    }
}

}  // namespace tovrenal::roster
