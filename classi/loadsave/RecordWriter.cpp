/*
 * Builds a record in text_ and sends it to the file in one go. Tag starts the text afresh, the
 * value calls append to it, and Write adds the NUL and empties it; a failed write keeps ok_ false
 * from then on.
 */
#include "classi/loadsave/RecordWriter.h"

#include <charconv>

CRecordWriter& CRecordWriter::Tag(const char* text) {
    text_.assign(text ? text : "");
    return *this;
}

CRecordWriter& CRecordWriter::Int(int64_t v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    text_.push_back(' ');
    text_.append(buf, r.ptr);
    return *this;
}

CRecordWriter& CRecordWriter::Real(double v) {
    // The largest double needs 309 digits before the point, so 400 bytes hold any finite value
    // with its sign and eight decimals.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 8);
    text_.push_back(' ');
    if (r.ec == std::errc())
        text_.append(buf, r.ptr);
    else
        text_.append("0.00000000");
    return *this;
}

CRecordWriter& CRecordWriter::Blank() {
    text_.push_back(' ');
    return *this;
}

CRecordWriter& CRecordWriter::Raw(const std::string& text) {
    text_.append(text);
    return *this;
}

CRecordWriter& CRecordWriter::Colour(const uint8_t* c) {
    return Int(c[2]).Int(c[1]).Int(c[0]).Int(c[3]);
}

bool CRecordWriter::Write() {
    text_.push_back('\0');
    if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) ok_ = false;
    text_.clear();
    return ok_;
}

bool CRecordWriter::Payload(const void* data, size_t n) {
    if (n > 0 && std::fwrite(data, 1, n, file_) != n) ok_ = false;
    return ok_;
}
