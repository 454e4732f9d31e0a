#pragma once
// The program's one stream file: a thin object over one stdio stream. Its
// failures are answers (false, 0, -1, an empty line), never exceptions, and
// every operation on a closed object is a harmless no-op. Numbers are binary
// in the host's byte order (little-endian here); texts are written without
// their terminating zero.
//
// The module also keeps three process-wide things: the writing handlers
// that teach the script `write` other libraries' types, the configuration
// getter through which components ask the host for a setting, and (per
// call) the pather that maps a script's path to a file-system path.
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

struct LMPReferenced;

// Maps a script's path to the path to open; interpreters carry one
// (lmp_get_file_pather), whose address the host keeps alive.
using FilePather = std::function<std::string(const char*)>;

class File {
public:
    virtual FILE* ptr() const = 0;
    // Closes any open file first; mode is a stdio mode, handed on unchanged.
    // With a pather, path is replaced by what the pather answers.
    virtual bool open(const char* path, const char* mode, FilePather* pather) = 0;
    // True when a file was open and everything written reached it: a stream
    // whose buffered bytes could not be written (a full disk) answers false,
    // though it is closed all the same.
    virtual bool close() = 0;
    virtual long peek() const = 0;
    virtual void poke(long position) = 0;
    virtual long length() const = 0;
    virtual std::size_t read(char* buffer, std::size_t count) = 0;
    // The next byte 0 to 255, or -1 at the end; unchanged with no file.
    virtual void readU8(int& value) = 0;
    virtual void readU8(float& value) = 0;
    // Four bytes; bytes missing at the end read as zero.
    virtual int readInt() = 0;
    virtual float readReal() = 0;
    // One line without its terminator, in memory from lmp_pop_mem that the
    // caller gives back with lmp_push_mem; *size counts the terminating
    // zero. A line ends at LF or CR, and a CR right after it is part of the
    // same end. Nothing read gives a null line and a size of 0.
    virtual void readLine(char** line, std::size_t* size) = 0;
    virtual bool endOfStream() const = 0;
    // Every write answers false when not all of it reached the stream.
    virtual bool write(const char* text) = 0;
    // A count of 0 answers false.
    virtual bool write(const char* buffer, std::size_t count) = 0;
    // The low 8 bits of the value as one byte.
    virtual bool writeU8(int value) = 0;
    virtual bool writeU8(float value) = 0;
    virtual bool writeInt(int value) = 0;
    virtual bool writeReal(float value) = 0;
    // A number's one byte (not its digits), then a line feed.
    virtual bool writeLine(int value) = 0;
    virtual bool writeLine(float value) = 0;
    virtual bool writeLine(const char* text) = 0;
    virtual bool writeLine() = 0;
    // 0 on success.
    virtual int flush() = 0;
    virtual ~File() {}
};

// A real as the int a writer takes: truncated toward zero, saturating at the
// int range, NaN giving 0.
int file_real_to_int(float value);

// A file object with no file open; null when memory cannot be had. Destroy
// closes an open file; the argument must not be null.
File* file_create();
void file_destroy(File* file);

// The writing handlers' list lives from file_open to file_close (host
// start-up to shutdown). Adding a handler already there moves it last. A
// handler answers non-zero when it wrote the value; plugins hand theirs in
// through the host-function table, whose boolean is an unsigned char.
typedef unsigned char (*FileWritingHandler)(FILE* stream, LMPReferenced* record);
void file_open();
void file_close();
void file_add_writting_handler(FileWritingHandler handler);
void file_remove_writting_handler(FileWritingHandler handler);
// Offers a value to the handlers in order until one writes it.
bool file_write_with_handlers(FILE* stream, LMPReferenced* record);

// The host's configuration: null uninstalls the getter; without one,
// file_get_config answers false and leaves value alone.
typedef bool (*FileConfigGetter)(const std::string& key, std::string& value);
void file_set_config_getter(FileConfigGetter getter);
bool file_get_config(const std::string& key, std::string& value);

// A whole file as text, up to its first zero byte; false only when the file
// does not open. No pather: path is a real path.
bool file_read_all(const char* path, std::string& text);
