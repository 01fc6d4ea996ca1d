/*
 * Maps errno values from failed system calls to fixed Chinese messages, giving codes that mean the
 * same to a user one shared text; any other code gets a message carrying its number.
 */
#include "core/system_error_text.h"

#include <cerrno>

namespace tovrenal {

std::string system_error_text(int error_number) {
    switch (error_number) {
        case ENOSPC: return "磁盘已满";
        case EDQUOT: return "超出了磁盘配额";
        case EACCES:
        case EPERM: return "没有权限";
        case EROFS: return "磁盘或文件夹是只读的";
        case ENOENT: return "文件或文件夹不存在";
        case ENOTDIR: return "路径中有一项不是文件夹";
        case EISDIR: return "这是一个文件夹";
        case ENAMETOOLONG: return "文件名太长";
        case EEXIST: return "文件已存在";
        case EIO: return "磁盘读写出错";
        case EMFILE:
        case ENFILE: return "打开的文件太多";
        case ENOMEM: return "内存不足";
        case EXDEV: return "不能跨磁盘改名";
        case ETXTBSY:
        case EBUSY: return "文件正被使用";
        default: return "系统错误（代码 " + std::to_string(error_number) + "）";
    }
}

}  // namespace tovrenal
