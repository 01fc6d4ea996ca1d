// The class module's entry points, plain C like the core's: the roster's
// bytes come in the module's memory (a workbook holds zero bytes, so no C
// string), every answer is a UTF-8 text the caller owns and hands back to
// tv_free.

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "class_json.h"
#include "handed_out.h"
#include "core/iso_date.h"

namespace {

using namespace tovrenal;

using web::date_or_epoch;
using web::handed_out;

std::string_view text_of(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

std::string_view bytes_of(const char* bytes, unsigned size) {
    return bytes != nullptr ? std::string_view(bytes, size) : std::string_view();
}

}  // namespace

extern "C" {

void tv_free(char* text) { std::free(text); }

char* tv_class(const char* bytes, unsigned size, const char* set_key, const char* method, const char* today) {
    return handed_out(web::class_json(bytes_of(bytes, size), text_of(set_key), text_of(method), date_or_epoch(today)));
}

// The CSV file's bytes, its length in *length: they start with a byte-order
// mark, which a text decoder would drop, and a name may hold a zero byte.
char* tv_class_csv(const char* bytes, unsigned size, const char* set_key, const char* method, const char* today,
                   unsigned* length) {
    const std::string file =
        web::class_csv_file(bytes_of(bytes, size), text_of(set_key), text_of(method), date_or_epoch(today));
    if (length != nullptr) *length = static_cast<unsigned>(file.size());
    return handed_out(file);
}

}  // extern "C"
