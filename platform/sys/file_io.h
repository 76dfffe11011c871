// Low-level files by handle: FOPEN, FCREATE, FREAD, FWRITE, FSEEK, FCLOSE and FERROR. Every function sets
// the calling thread's FERROR(): 0 on success, else a Windows error number (os_error.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xpp {

// FOPEN modes: one access value plus one share value.
enum FileOpenMode {
    FO_READ = 0,
    FO_WRITE = 1,
    FO_READWRITE = 2,
    FO_COMPAT = 0,  // no share flag: treated as FO_DENYNONE
    FO_EXCLUSIVE = 16,
    FO_DENYWRITE = 32,
    FO_DENYREAD = 48,
    FO_DENYNONE = 64,
    FO_SHARED = 64,
};
// FCREATE attributes.
enum FileCreateAttr { FC_NORMAL = 0, FC_READONLY = 1, FC_HIDDEN = 2, FC_SYSTEM = 4 };
// FSEEK origins.
enum FileSeekOrigin { FS_SET = 0, FS_RELATIVE = 1, FS_END = 2 };

// FERROR(): the error number of the calling thread's last file function (0 = success).
int fError();
// Sets FERROR() for the calling thread (the platform's file functions use it).
void setFError(int code);

// FOPEN(name, mode): opens an existing file (name resolved case-insensitively) and returns its handle,
// or -1: 2 not found, 3 path not found, 5 access denied, 32 sharing violation (another open denies what
// this one wants, or wants what this one denies), 87 a bad mode. Handles belong to the program: any
// thread may use and close them.
int fOpen(std::string_view name, int mode = FO_READ);
// FCREATE(name, attr): creates the file, or empties an existing one (found case-insensitively; a new one
// takes `name`'s spelling), opened for reading and writing; FC_READONLY makes a new file read-only for
// later opens. Returns the handle or -1 (32 when another open denies writing).
int fCreate(std::string_view name, int attr = FC_NORMAL);
// FREAD(h, @buffer, n): reads up to n bytes into the start of `buffer` (grown to n bytes when shorter; the
// rest is left as it was) and returns how many were read (0 at the end, also on error).
std::int64_t fRead(int handle, std::string& buffer, std::int64_t n);
// FWRITE(h, data [, n]): writes `data` (its first n bytes when n >= 0) and returns how many were written;
// fewer than asked means an error (FERROR). 5 on a handle opened for reading only.
std::int64_t fWrite(int handle, std::string_view data, std::int64_t n = -1);
// FSEEK(h, offset, origin): moves the file pointer and returns its new position; -1 on error (6 for a
// bad handle, 131 for a position before the start).
std::int64_t fSeek(int handle, std::int64_t offset, int origin = FS_SET);
// FCLOSE(h): true when closed; false with 6 for a handle that is not open.
bool fClose(int handle);

}  // namespace xpp
