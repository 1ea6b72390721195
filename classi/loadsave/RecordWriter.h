#pragma once
// Formats one record of the tagged-record format: the tag text, the value
// text and, on Write, the NUL byte. Numbers are formatted the same way in
// every locale: integers " %d", reals " %6.8f".
#include <cstdint>
#include <cstdio>
#include <string>

class CRecordWriter {
public:
    explicit CRecordWriter(FILE* file) : file_(file) {}

    CRecordWriter& Tag(const char* text);
    CRecordWriter& Int(int64_t v);        // " %d"
    CRecordWriter& Real(double v);        // " %6.8f"
    CRecordWriter& Blank();               // " "
    CRecordWriter& Raw(const std::string& text);
    // Four integers: the colour's bytes 2, 1, 0 and 3.
    CRecordWriter& Colour(const uint8_t* bgra);

    // Writes the record and its NUL; false when the file refused it.
    bool Write();
    // Writes raw bytes after a record (an image payload).
    bool Payload(const void* data, size_t n);
    bool Ok() const { return ok_; }

private:
    FILE* file_;
    std::string text_;
    bool ok_ = true;
};
