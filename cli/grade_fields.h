#pragma once
// The grade fields of the tool's CSV line, made once a run: a grade is one
// of seven words and a line has six of them, each quoted and guarded as a
// formula would be ("-1s.d." would be one to a spreadsheet).
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/csv_text.h"
#include "core/grading.h"

namespace tovrenal::cli {

class GradeFields {
public:
    explicit GradeFields(bool raw) : raw_(raw) {
        for (std::size_t i = 0; i < grades::kLadder.size(); ++i) {
            ladder_[i] = grades::kLadder[i].word.data();
            size_[i] = static_cast<std::size_t>(put(text_[i].data(), grades::kLadder[i].word, raw) - text_[i].data());
        }
    }

    // The field of `word`, nothing for an empty one, at `at`, which has
    // kRoom bytes or twice the word's size and three more.
    char* put(char* at, std::string_view word) const {
        if (word.empty()) return at;
        // A grade is a copy of one of the seven, word and all: its text is
        // found by address, without comparing words, and without a branch
        // (which of the seven comes next is anyone's guess).
        std::size_t index = 0;
        bool found = false;
        for (std::size_t i = 0; i < ladder_.size(); ++i) {
            const bool same = word.data() == ladder_[i];
            index |= same ? i : 0;
            found |= same;
        }
        if (!found) return put(at, word, raw_);
        // All the room is copied, a fixed size: the line's room has slack for it.
        std::memcpy(at, text_[index].data(), kRoom);
        return at + size_[index];
    }

    // The longest word, "超+2s.d.", is 10 bytes: doubled and quoted, 23.
    static constexpr std::size_t kRoom = 32;

private:
    static char* put(char* at, std::string_view word, bool raw) {
        return raw ? put_csv_field(at, word) : put_csv_text(at, word);
    }

    bool raw_;
    std::array<const char*, 7> ladder_{};  // the words' addresses
    std::array<std::array<char, kRoom>, 7> text_{};
    std::array<std::size_t, 7> size_{};
};

}  // namespace tovrenal::cli
