/*
 * Wraps one stdio stream in an object for binary numbers, text and lines, and keeps the
 * process-wide writing handlers and configuration getter. Opening closes what the object held and
 * takes a new stream, reads and writes go through that stream, and close or the destructor gives
 * it up. Lines are gathered in a string, then copied into memory from lmp_pop_mem for the caller.
 * The handler list must be made by file_open before handlers are added; file_write_with_handlers
 * then asks them in order.
 */
#include "file.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <list>

#include "encoding.h"
#include "lmp_interpreter.h"

namespace {

class FileImpl : public File {
public:
    ~FileImpl() override { close(); }

    FILE* ptr() const override { return file_; }

    bool open(const char* path, const char* mode, FilePather* pather) override {
        close();
        // A null pather and one that holds no function both leave the path as given.
        std::string target = pather && *pather ? (*pather)(path) : std::string(path);
        file_ = fopen(Encoding::toOs(target.c_str()).c_str(), mode);
        return file_ != nullptr;
    }

    bool close() override {
        if (!file_) return false;
        // The error flag is read before fclose, which ends the stream. fclose flushes, so it can
        // fail even where the earlier writes seemed to succeed; both answers count.
        bool written = !ferror(file_);
        written = fclose(file_) == 0 && written;
        file_ = nullptr;
        return written;
    }

    long peek() const override { return file_ ? ftell(file_) : -1; }

    void poke(long position) override {
        if (file_) fseek(file_, position, SEEK_SET);
    }

    // Found by seeking to the end, so the position is noted first and restored for the next read
    // or write.
    long length() const override {
        if (!file_) return 0;
        long here = ftell(file_);
        fseek(file_, 0, SEEK_END);
        long size = ftell(file_);
        fseek(file_, here, SEEK_SET);
        return size < 0 ? 0 : size;
    }

    std::size_t read(char* buffer, std::size_t count) override {
        return file_ && count ? fread(buffer, 1, count, file_) : 0;
    }

    void readU8(int& value) override {
        if (file_) value = fgetc(file_);
    }

    void readU8(float& value) override {
        if (file_) value = static_cast<float>(fgetc(file_));
    }

    int readInt() override { return readNumber<int>(); }
    float readReal() override { return readNumber<float>(); }

    void readLine(char** line, std::size_t* size) override {
        if (line) *line = nullptr;
        if (size) *size = 0;
        // Stops the lines once a read has met the end. A file holding "a" and a line feed gives
        // "a", then an empty line, then null, because stepOverSecondCr clears the end flag after
        // the line feed.
        if (!file_ || feof(file_)) return;
        // One growing text, so a line costs time linear in its length.
        std::string text;
        for (int c; (c = fgetc(file_)) != EOF;) {
            if (c == '\n' || c == '\r') {
                stepOverSecondCr();
                break;
            }
            text += static_cast<char>(c);
        }
        handOut(text, line, size);
    }

    // Compares positions, not the stdio end flag, so it is true as soon as the last byte has been
    // read, before any read fails.
    bool endOfStream() const override { return file_ && peek() == length(); }

    bool write(const char* text) override {
        if (!file_) return false;
        return fputs(text, file_) >= 0 && !ferror(file_);
    }

    bool write(const char* buffer, std::size_t count) override {
        if (!file_ || count == 0) return false;
        return fwrite(buffer, 1, count, file_) == count && !ferror(file_);
    }

    bool writeU8(int value) override {
        // Keeps the low byte: 300 gives 44 and -1 gives 255.
        char byte = static_cast<char>(static_cast<unsigned char>(value & 0xFF));
        return write(&byte, 1);
    }

    bool writeU8(float value) override { return writeU8(file_real_to_int(value)); }

    bool writeInt(int value) override { return write(reinterpret_cast<const char*>(&value), sizeof value); }
    bool writeReal(float value) override { return write(reinterpret_cast<const char*>(&value), sizeof value); }

    bool writeLine(int value) override { return writeU8(value) && writeLine(); }
    bool writeLine(float value) override { return writeU8(value) && writeLine(); }
    bool writeLine(const char* text) override { return write(text) && writeLine(); }
    bool writeLine() override { return write("\n", 1); }

    int flush() override { return file_ ? fflush(file_) : 0; }

private:
    template <typename Number>
    Number readNumber() {
        Number value{};
        if (file_) fread(&value, 1, sizeof value, file_);
        return value;
    }

    // After a line's LF or CR, a CR is taken as part of the same line end;
    // anything else is left for the next read. Reaching the end here is
    // forgotten, so the next read tries again and gives an empty last line.
    void stepOverSecondCr() {
        int next = fgetc(file_);
        if (next == '\r') return;
        if (next == EOF)
            clearerr(file_);
        else
            ungetc(next, file_);
    }

    // The line in the wrapper's memory, with its terminating zero counted.
    static void handOut(const std::string& text, char** line, std::size_t* size) {
        std::size_t count = text.size() + 1;
        if (size) *size = count;
        if (!line) return;
        // lmp_pop_mem takes an unsigned int, so a longer count would be cut short by the cast
        // below.
        if (count > UINT_MAX) {
            if (size) *size = 0;
            return;
        }
        char* copy = lmp_pop_mem(static_cast<unsigned int>(count));
        if (!copy) {
            if (size) *size = 0;
            return;
        }
        std::memcpy(copy, text.c_str(), count);
        *line = copy;
    }

    FILE* file_ = nullptr;
};

std::list<FileWritingHandler>* writing_handlers = nullptr;
FileConfigGetter config_getter = nullptr;

}  // namespace

int file_real_to_int(float value) {
    if (std::isnan(value)) return 0;
    // Casting a real outside the int range is undefined, so the limits are tested first.
    // 2147483648.0f is exactly 2 to the 31st, while INT_MAX has no exact float.
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

File* file_create() { return lmp_new<FileImpl>(); }

void file_destroy(File* file) { lmp_delete(file); }

void file_open() {
    if (!writing_handlers) writing_handlers = lmp_new<std::list<FileWritingHandler>>();
}

void file_close() { lmp_delete(writing_handlers); }

void file_add_writting_handler(FileWritingHandler handler) {
    if (!writing_handlers) return;
    // Taking out an earlier entry first keeps each handler in the list once, which lets removal
    // stop at its first match.
    writing_handlers->remove(handler);
    writing_handlers->push_back(handler);
}

void file_remove_writting_handler(FileWritingHandler handler) {
    if (!writing_handlers) return;
    for (auto it = writing_handlers->begin(); it != writing_handlers->end(); ++it) {
        if (*it == handler) {
            writing_handlers->erase(it);
            return;
        }
    }
}

bool file_write_with_handlers(FILE* stream, LMPReferenced* record) {
    if (!writing_handlers) return false;
    // The first handler to answer non-zero ends the search. A handler must not remove itself from
    // the list here, as the loop steps on from its entry.
    for (FileWritingHandler handler : *writing_handlers) {
        if (handler(stream, record)) return true;
    }
    return false;
}

void file_set_config_getter(FileConfigGetter getter) { config_getter = getter; }

bool file_get_config(const std::string& key, std::string& value) {
    return config_getter && config_getter(key, value);
}

bool file_read_all(const char* path, std::string& text) {
    text.clear();
    File* file = file_create();
    if (!file) return false;
    bool opened = file->open(path, "rb", nullptr);
    if (opened) {
        std::string bytes(static_cast<std::size_t>(file->length()), '\0');
        // Cut to what was really read, which may be less than the measured length.
        bytes.resize(file->read(bytes.data(), bytes.size()));
        // Without a zero byte find gives npos, and the whole text is kept.
        text = bytes.substr(0, bytes.find('\0'));
    }
    file_destroy(file);
    return opened;
}
