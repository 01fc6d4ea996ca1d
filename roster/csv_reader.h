#pragma once
// A streaming reader of delimited text as spreadsheets write it: UTF-8 with
// or without a byte-order mark, comma or tab between fields, fields in
// double quotes with "" for a quote and line breaks allowed inside, lines
// ended by LF or CRLF. It holds one record at a time, so memory stays flat
// however long the input.
//
// A quote that is never closed would swallow every later line. The reader
// marks the record that opened it as unterminated and goes on with the line
// after the one holding that quote, so no later child is lost; a quoted
// field longer than a megabyte counts as unclosed too. So does a stray
// quote that pairs with a quote lines further on: a quoted field that runs
// over a line break and leaves its record with a field count other than
// the first record's (the header's) is taken as unclosed at that break.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrenal::roster {

// Where bytes come from: fills `buffer` with up to `size` bytes and returns
// how many; 0 at the end.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t size)>;

// The bytes of a text already in memory, handed out in order; the text
// must outlive the reader.
ByteSource bytes_of(std::string_view text);

struct CsvRecord {
    std::vector<std::string> fields;
    long line = 0;             // the physical line the record starts on, from 1
    bool unterminated = false;  // a quote opened here was not closed on its
                                // line; the fields before it are kept, the
                                // rest dropped
    // The fields (a sheet's only) whose cell holds a formula with no saved
    // result: empty here, though the sheet would show something.
    std::vector<std::size_t> unsaved_formulas;
};

// A record's fields seen where they lie rather than copied: valid until the
// source is next asked for a record.
struct RecordView {
    std::vector<std::string_view> fields;
    long line = 0;
    bool unterminated = false;
    std::vector<std::size_t> unsaved_formulas;
};

// Where a roster's records come from: a CSV text or a workbook's sheet.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    // The next record into `record` (its strings' capacity is reused); false
    // at the end of the input. A line with nothing on it is no record.
    virtual bool next(CsvRecord& record) = 0;
    // The same record as views, for a reader that only looks at the fields:
    // by default views of `scratch`, read by next(); a CSV line without
    // quotes is seen in the reader's own buffer, with no copy.
    virtual bool next_view(CsvRecord& scratch, RecordView& view);
    // Where a record (and one of its fields, when known) stands, as a user
    // finds it: "第 5 行", or for a sheet "第 5 行（E5）".
    [[nodiscard]] virtual std::string place(long line, std::optional<std::size_t> field) const;
};

class CsvReader final : public RecordSource {
public:
    explicit CsvReader(ByteSource source);

    bool next(CsvRecord& record) override;
    bool next_view(CsvRecord& scratch, RecordView& view) override;

    // The field separator, ',' or '\t', decided by the first line: tab when
    // it holds a tab and no comma.
    [[nodiscard]] char separator() const { return separator_; }

private:
    bool fill();
    int refill_and_peek();
    // The next byte (0..255), or -1 at the end; the buffer is refilled only
    // when it runs dry, out of the per-character path.
    int peek() {
        if (pos_ == end_) [[unlikely]]
            return refill_and_peek();
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    int get() {
        const int c = peek();
        if (c >= 0) ++pos_;
        return c;
    }
    // Appends the run of ordinary bytes (no separator, quote or line end)
    // that starts here to `field`, in one copy.
    void take_plain_run(std::string& field);

    // Leaves the unclosed quoted field: back to its opening quote, then on
    // past the end of that line.
    void skip_unclosed_quote();

    ByteSource source_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t mark_ = 0;      // where the current record starts: kept through refills
    std::size_t quote_at_ = 0;  // the opening quote of the current quoted field
    long quote_line_ = 0;
    // The first quoted field of the current record that ran over a line
    // break: its opening quote, line, and the fields before it.
    std::optional<std::size_t> break_quote_at_;
    long break_quote_line_ = 0;
    std::size_t fields_before_break_ = 0;
    std::optional<std::size_t> header_fields_;  // the first record's field count
    bool eof_ = false;
    bool started_ = false;
    char separator_ = ',';
    // The bytes that end a plain run: the separator, a quote, CR and LF.
    // Looked up once a byte, where four comparisons cost more than the rest
    // of reading a roster.
    std::array<bool, 256> ends_run_ = run_ends(',');
    static constexpr std::array<bool, 256> run_ends(char separator) {
        std::array<bool, 256> ends{};
        for (const char c : {separator, '"', '\r', '\n'}) ends[static_cast<unsigned char>(c)] = true;
        return ends;
    }
    long line_ = 1;
};

}  // namespace tovrenal::roster
