#pragma once
// What a failed system call means, in the program's own Chinese words. The
// C library's own text follows the locale ("No space left on device" under
// an English one); the windows and the tool say it in Chinese whatever the
// locale.

#include <string>

namespace tovrenal {

// "磁盘已满", "没有写入权限", …; an error this table does not know reads
// "系统错误（代码 N）".
std::string system_error_text(int error_number);

}  // namespace tovrenal
