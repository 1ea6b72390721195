/*
 * Decodes JPEG data into 4-byte surfaces and encodes such surfaces as JPEG, with libjpeg pulling
 * and pushing its bytes through a CIOManager. The load and save methods only prepare a stream,
 * from a file, a file range, an istream or memory, and all end in Decode or Encode. Those two set
 * up the library object, its error handler and a StreamMgr, run DecodeCore or EncodeCore, and
 * destroy the library object on every path. Library errors do not return: ErrorExit jumps to the
 * setjmp armed last, which turns them into a result code.
 */
#include "imaging/formats/FormatJPG.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

#include "imaging/core/IOManager.h"
#include "imaging/core/SurfaceData.h"
#include "imaging/formats/FormatIO.h"

namespace {

constexpr size_t kTransfer = 4096;

// pub must stay the first member: the library knows only a jpeg_error_mgr pointer, and ErrorExit
// casts it back to the whole struct.
struct ErrorMgr {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The library requires that this handler does not return. The jump skips destructors in the frames
// it leaves, so code between setjmp and a library call must not own C++ objects there.
void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Replaces the default output, which prints to stderr. Warnings are still counted in num_warnings,
// which Decode reads.
void QuietOutput(j_common_ptr) {}

// Source and destination manager over a CIOManager.
struct StreamMgr {
    // Has to be the first member, because FromSrc casts its address straight to StreamMgr; dst
    // lies further in, so FromDst subtracts its offset.
    jpeg_source_mgr src;
    jpeg_destination_mgr dst;
    CIOManager* io;
    JOCTET buffer[kTransfer];
    // True until the first successful fill; tells an empty stream, which is an error, from one
    // that ends early, which is only a warning.
    bool startOfFile;
};

StreamMgr* FromSrc(j_decompress_ptr c) { return reinterpret_cast<StreamMgr*>(c->src); }
StreamMgr* FromDst(j_compress_ptr c) {
    return reinterpret_cast<StreamMgr*>(reinterpret_cast<char*>(c->dest) - offsetof(StreamMgr, dst));
}

void InitSource(j_decompress_ptr c) { FromSrc(c)->startOfFile = true; }

boolean FillInput(j_decompress_ptr c) {
    StreamMgr* m = FromSrc(c);
    size_t n = m->io->Read(m->buffer, 1, kTransfer);
    if (n == 0) {
        if (m->startOfFile) ERREXIT(c, JERR_INPUT_EMPTY);
        // A stream that ends early gets a made-up end-of-image marker, so the decoder finishes
        // with the rows it has instead of failing. The warning is what later sets damaged_.
        WARNMS(c, JWRN_JPEG_EOF);
        m->buffer[0] = 0xFF;
        m->buffer[1] = JPEG_EOI;
        n = 2;
    }
    m->src.next_input_byte = m->buffer;
    m->src.bytes_in_buffer = n;
    m->startOfFile = false;
    return TRUE;
}

void SkipInput(j_decompress_ptr c, long n) {
    if (n <= 0) return;
    StreamMgr* m = FromSrc(c);
    // A skip may be longer than the buffer. With n = 5000 and 1000 bytes buffered, 4000 remain
    // after the first pass; a refill of 4096 then ends the loop, and the pointer moves on by 4000,
    // leaving 96. Past the end of the stream, FillInput still supplies 2 bytes a turn, so the loop
    // ends there too.
    while (static_cast<size_t>(n) > m->src.bytes_in_buffer) {
        n -= static_cast<long>(m->src.bytes_in_buffer);
        FillInput(c);
    }
    m->src.next_input_byte += n;
    m->src.bytes_in_buffer -= static_cast<size_t>(n);
}

void TermSource(j_decompress_ptr) {}

void InitDest(j_compress_ptr c) {
    StreamMgr* m = FromDst(c);
    m->dst.next_output_byte = m->buffer;
    m->dst.free_in_buffer = kTransfer;
}

// The library calls this when the buffer is full and expects all of it to be written.
// free_in_buffer may be out of date at that moment, so the full kTransfer is used and not a
// computed count.
boolean EmptyOutput(j_compress_ptr c) {
    StreamMgr* m = FromDst(c);
    if (m->io->Write(m->buffer, 1, kTransfer) != kTransfer) ERREXIT(c, JERR_FILE_WRITE);
    m->dst.next_output_byte = m->buffer;
    m->dst.free_in_buffer = kTransfer;
    return TRUE;
}

// Called from jpeg_finish_compress to write the last, partly filled buffer: with 4000 bytes free,
// 96 are written. Flushing here lets a late write error still fail the encode.
void TermDest(j_compress_ptr c) {
    StreamMgr* m = FromDst(c);
    const size_t left = kTransfer - m->dst.free_in_buffer;
    if (left > 0 && m->io->Write(m->buffer, 1, left) != left) ERREXIT(c, JERR_FILE_WRITE);
    if (!m->io->Flush() || m->io->Error()) ERREXIT(c, JERR_FILE_WRITE);
}

// The decoding loop, kept free of objects with destructors so that the
// library's error jump can leave it at any point.
FileFormatResult DecodeCore(j_decompress_ptr c, ErrorMgr& err, CSurfaceData** slot, CProgressBar& progress,
                            uint64_t available, int minEdge) {
    // Re-arms the jump buffer that Decode set, so errors from here on land in this frame. Once
    // this function has returned, the buffer points to a dead frame, and Decode may then make no
    // library call that can raise an error.
    if (setjmp(err.jump)) return fmt::kDecodeFailed;
    jpeg_read_header(c, TRUE);
    // Huffman coding spends at least about a bit on every 8 x 8 block: data that
    // short of the declared size is refused before the surface is made.
    // Arithmetic coding can code a plain picture in next to nothing, so any
    // bound is a choice: a byte for at most 1024 blocks, beyond any photograph.
    const uint64_t blocks = (uint64_t{c->image_width} + 7) / 8 * ((uint64_t{c->image_height} + 7) / 8);
    // For 1600 x 1600 there are 200 * 200 = 40000 blocks, so at least 2500 bytes are needed with
    // Huffman coding and 40 with arithmetic coding.
    if (available * (c->arith_code ? 1024 : 16) < blocks) return fmt::kDecodeFailed;
    // Only 8-bit samples are decoded (the library refuses others as well).
    if (c->data_precision != 8) return fmt::kDecodeFailed;
    // Bound the output before the library allocates anything for it.
    if (static_cast<uint64_t>(c->image_width) * c->image_height > fmt::kMaxImagePixels) return fmt::kNoMemory;
    // A thumbnail decodes at the smallest DCT scale whose longer side still reaches minEdge.
    if (minEdge > 0) {
        const JDIMENSION longer = std::max(c->image_width, c->image_height);
        // Goes from the strongest reduction to the weakest and takes the first that fits, rounding
        // up as the library does. For a longer side of 4000 and minEdge 600, 1/8 gives 500 and is
        // too small, 1/4 gives 1000 and is taken. If none fits, the picture keeps its full size.
        for (unsigned denom : {8u, 4u, 2u}) {
            if ((longer + denom - 1) / denom >= static_cast<JDIMENSION>(minEdge)) {
                c->scale_num = 1;
                c->scale_denom = denom;
                break;
            }
        }
    }
    // Three-component output comes out as B, G, R, 255, the surface's own layout.
    if (c->out_color_space == JCS_RGB) c->out_color_space = JCS_EXT_BGRA;
    // Scale and colour space must be set before this call; output_width, output_height and
    // rec_outbuf_height are read only after it.
    jpeg_start_decompress(c);
    // From here on a failure leaves the surface in *slot, possibly partly filled, so the caller
    // has to deal with it even when the result is not kOk.
    const FileFormatResult made = fmt::NewSurface(slot, c->output_width, c->output_height);
    if (made != fmt::kOk) return made == fmt::kReadFailed ? fmt::kDecodeFailed : made;
    CSurfaceData* s = *slot;

    // Unit 2 is dots per centimetre: 118 becomes 118 * 2.54 + 0.5 = 300.22 dots per inch.
    if (c->density_unit == 2) {
        s->SetDpi(static_cast<float>(c->X_density * 2.54 + 0.5), static_cast<float>(c->Y_density * 2.54 + 0.5));
    } else if (c->density_unit != 0) {
        // Unit 0 gives only a pixel aspect ratio. The surface keeps its horizontal value and the
        // vertical one is scaled: with 96 and densities 1 : 2, it becomes 192.
        s->SetDpi(c->X_density, c->Y_density);
    } else if (c->X_density != 0 && c->Y_density != 0) {
        const float x = s->dpiX;
        s->SetDpi(x, static_cast<float>(static_cast<long double>(x) * c->Y_density / c->X_density));
    }

    const int w = s->width;
    const int h = static_cast<int>(c->output_height);
    progress.Begin();
    if (c->out_color_space == JCS_EXT_BGRA) {
        // Colour images decode straight into the surface rows as B, G, R, 255,
        // as many rows a call as the upsampler makes at once (no spare-row copy).
        JSAMPROW dest[16];
        // The clamp keeps the batch within the 16 entries of dest, and the minimum below stops it
        // at the last surface row.
        const int batch = std::clamp(c->rec_outbuf_height, 1, 16);
        while (c->output_scanline < c->output_height) {
            const int y = static_cast<int>(c->output_scanline);
            progress.SetProgress(y, h);
            const int n = std::min(batch, h - y);
            for (int i = 0; i < n; ++i) dest[i] = s->RowPtr(y + i);
            // No rows means output_scanline would not advance and the loop would spin. After the
            // break, jpeg_finish_decompress raises an error for the missing rows, which gives
            // kDecodeFailed.
            if (jpeg_read_scanlines(c, dest, static_cast<JDIMENSION>(n)) == 0) break;
        }
    } else {
        const int comps = c->output_components;
        // The row comes from the library's image pool, so an error jump cannot leak it; the
        // library frees it with the image.
        JSAMPARRAY row = (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE,
                                                 c->output_width * static_cast<JDIMENSION>(comps), 1);
        while (c->output_scanline < c->output_height) {
            const int y = static_cast<int>(c->output_scanline);
            progress.SetProgress(y, h);
            jpeg_read_scanlines(c, row, 1);
            const uint8_t* in = row[0];
            uint8_t* out = s->RowPtr(y);
            if (comps == 4) {
                for (int x = 0; x < w; ++x, in += 4, out += 4) {
                    // The four samples are taken as inverted ink, where 255 means none, so each
                    // colour is multiplied by the black sample. With in[0] = 200 and k = 128, red
                    // is 200 * 128 / 255 = 100.
                    const unsigned k = in[3];
                    out[0] = static_cast<uint8_t>(in[2] * k / 255);
                    out[1] = static_cast<uint8_t>(in[1] * k / 255);
                    out[2] = static_cast<uint8_t>(in[0] * k / 255);
                    out[3] = 255;
                }
            } else if (comps == 1) {
                for (int x = 0; x < w; ++x, ++in, out += 4) {
                    out[0] = out[1] = out[2] = *in;
                    out[3] = 255;
                }
            }
        }
    }
    progress.End();
    jpeg_finish_decompress(c);
    return fmt::kOk;
}

FileFormatResult EncodeCore(j_compress_ptr c, ErrorMgr& err, const CSurfaceData* s, int quality,
                            CProgressBar& progress) {
    if (setjmp(err.jump)) return fmt::kWriteFailed;
    c->image_width = static_cast<JDIMENSION>(s->width);
    c->image_height = static_cast<JDIMENSION>(s->height);
    // The surface's B, G, R, A rows go in as they are; the fourth byte is ignored.
    c->input_components = 4;
    c->in_color_space = JCS_EXT_BGRX;
    // The defaults depend on in_color_space, which must therefore be set first. They also reset
    // sampling and density, so those are assigned afterwards.
    jpeg_set_defaults(c);
    jpeg_set_quality(c, quality, TRUE);
    // Brightness keeps full resolution, while both colour components are halved in each direction.
    c->comp_info[0].h_samp_factor = 2;
    c->comp_info[0].v_samp_factor = 2;
    c->comp_info[1].h_samp_factor = c->comp_info[1].v_samp_factor = 1;
    c->comp_info[2].h_samp_factor = c->comp_info[2].v_samp_factor = 1;
    c->write_JFIF_header = TRUE;
    c->density_unit = 1;
    // The cast drops fractions, so 71.9 is stored as 71.
    c->X_density = static_cast<UINT16>(s->dpiX);
    c->Y_density = static_cast<UINT16>(s->dpiY);
    jpeg_start_compress(c, TRUE);
    progress.Begin();
    while (c->next_scanline < c->image_height) {
        const int y = static_cast<int>(c->next_scanline);
        progress.SetProgress(y, s->height);
        JSAMPROW src = s->RowPtr(y);
        jpeg_write_scanlines(c, &src, 1);
    }
    progress.End();
    jpeg_finish_compress(c);
    return fmt::kOk;
}

}  // namespace

void CFormat_JPG::SetQuality(int quality) {
    quality_ = static_cast<int16_t>(quality <= 0 ? 80 : (quality > 100 ? 100 : quality));
}

FileFormatResult CFormat_JPG::Decode(CSurfaceData** slot, CIOManager* stream, int minEdge) {
    if (!slot || !stream) return fmt::kReadFailed;
    jpeg_decompress_struct c{};
    ErrorMgr err{};
    c.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = QuietOutput;
    // Created before setjmp, so an error jump does not pass over its construction and it is freed
    // on each return. It starts zeroed, so bytes_in_buffer is 0 and the library's first read goes
    // to FillInput.
    auto mgr = std::make_unique<StreamMgr>();
    mgr->io = stream;
    mgr->src.init_source = InitSource;
    mgr->src.fill_input_buffer = FillInput;
    mgr->src.skip_input_data = SkipInput;
    mgr->src.resync_to_restart = jpeg_resync_to_restart;
    mgr->src.term_source = TermSource;
    // Covers errors while the library object is created; DecodeCore arms its own jump for the
    // rest.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&c);
        return fmt::kDecodeFailed;
    }
    jpeg_create_decompress(&c);
    // Must follow the creation, which clears the struct except for a few fields such as err.
    c.src = &mgr->src;
    const long size = stream->Size(), at = stream->Tell();
    // Counts from the current position, since the picture may start inside the stream. An unusable
    // size or position gives 0, which DecodeCore refuses.
    const uint64_t available = size > at && at >= 0 ? static_cast<uint64_t>(size - at) : 0;
    const FileFormatResult rc = DecodeCore(&c, err, slot, progress_, available, minEdge);
    damaged_ = rc == fmt::kOk && err.pub.num_warnings > 0;
    // An error jump skips the End call in DecodeCore, so the progress is closed here.
    if (rc != fmt::kOk) progress_.End();
    jpeg_destroy_decompress(&c);
    return rc;
}

FileFormatResult CFormat_JPG::Encode(CSurfaceData** slot, CIOManager* stream) {
    if (!slot || !*slot || !stream || (*slot)->depth != 4 || (*slot)->width <= 0 || (*slot)->height <= 0)
        return fmt::kWriteFailed;
    jpeg_compress_struct c{};
    ErrorMgr err{};
    c.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = QuietOutput;
    auto mgr = std::make_unique<StreamMgr>();
    mgr->io = stream;
    mgr->dst.init_destination = InitDest;
    mgr->dst.empty_output_buffer = EmptyOutput;
    mgr->dst.term_destination = TermDest;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        return fmt::kWriteFailed;
    }
    jpeg_create_compress(&c);
    c.dest = &mgr->dst;
    const FileFormatResult rc = EncodeCore(&c, err, *slot, quality_, progress_);
    if (rc != fmt::kOk) progress_.End();
    jpeg_destroy_compress(&c);
    return rc;
}

FileFormatResult CFormat_JPG::LoadFile(CSurfaceData** slot, const std::string& path, int minEdge) {
    try {
        CIOManagerFile io;
        if (!io.Open(path.c_str(), "rb")) return fmt::kOpenFailed;
        return Decode(slot, &io, minEdge);
    } catch (...) {
        return fmt::kReadFailed;
    }
}

FileFormatResult CFormat_JPG::LoadFileRange(CSurfaceData** slot, const std::string& path, uint32_t offset,
                                            uint32_t size) {
    try {
        CIOManagerFile file;
        if (!file.Open(path.c_str(), "rb")) return fmt::kOpenFailed;
        const long total = file.Size();
        // Only what the file holds after the offset is read.
        const uint64_t avail = total > static_cast<long>(offset) ? static_cast<uint64_t>(total) - offset : 0;
        // A range reaching past the end is cut: with 1000 bytes in the file, offset 900 and size
        // 500, n is 100.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, avail));
        std::vector<uint8_t> block(n + 8);
        size_t got = 0;
        if (n > 0 && file.Seek(static_cast<int32_t>(offset), 0)) got = file.Read(block.data(), 1, n);
        CIOManagerMem mem;
        mem.Open();
        if (got > 0) mem.Write(block.data(), 1, got);
        // Decode reads from the current position, which is behind the data just written, so the
        // stream is rewound.
        mem.Seek(0, 0);
        return Decode(slot, &mem);
    } catch (...) {
        return fmt::kReadFailed;
    }
}

FileFormatResult CFormat_JPG::LoadFromStream(CSurfaceData** slot, std::istream& in, uint32_t offset, uint32_t size) {
    try {
        if (offset != 0) in.seekg(offset, std::ios::beg);
        if (!in) return fmt::kReadFailed;
        // Never trust the size beyond what the stream still holds.
        const std::streampos here = in.tellg();
        in.seekg(0, std::ios::end);
        const std::streampos end = in.tellg();
        in.seekg(here);
        // The stream must be seekable: tellg gives -1 otherwise, and the load ends here.
        if (here < 0 || end < here) return fmt::kReadFailed;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, static_cast<uint64_t>(end - here)));
        std::vector<uint8_t> block(n + 8);
        in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(n));
        const size_t got = static_cast<size_t>(in.gcount());
        CIOManagerMem mem;
        mem.Open();
        if (got > 0) mem.Write(block.data(), 1, got);
        mem.Seek(0, 0);
        return Decode(slot, &mem);
    } catch (...) {
        return fmt::kReadFailed;
    }
}

FileFormatResult CFormat_JPG::SaveFile(CSurfaceData** slot, const std::string& path) {
    try {
        // Declared before io, so on an exception io is destroyed first and the temporary file is
        // unlinked after that.
        fmt::OutputFile out;
        if (!out.Open(path)) return fmt::kOpenFailed;
        CIOManagerFile io(out.TakeFile());
        FileFormatResult rc = Encode(slot, &io);
        const bool closed = io.Close() == 1;
        // OutputFile no longer sees the stream, so the results of encoding and closing are passed
        // in. An encoding error keeps its own code; only a failed close or rename becomes
        // kWriteFailed.
        if (!out.Commit(rc == fmt::kOk && closed) && rc == fmt::kOk) rc = fmt::kWriteFailed;
        return rc;
    } catch (...) {
        return fmt::kWriteFailed;
    }
}

FileFormatResult CFormat_JPG::SaveToMemory(CSurfaceData** slot, std::unique_ptr<uint8_t[]>& block, uint32_t& length) {
    try {
        CIOManagerMem mem;
        mem.Open();
        const FileFormatResult rc = Encode(slot, &mem);
        const long size = mem.Size();
        // After a failed encode this may count bytes written before the error, so callers must
        // check the result and not the length.
        length = size > 0 ? static_cast<uint32_t>(size) : 0;
        block = std::make_unique<uint8_t[]>(length + 8);
        if (length) std::memcpy(block.get(), mem.Data(), length);
        return rc;
    } catch (...) {
        return fmt::kWriteFailed;
    }
}
