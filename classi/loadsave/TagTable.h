#pragma once
// The tagged-record file format shared by project, design and package files:
// the 8192-byte header (1024 for packages), the tag table and the record
// primitives. A record is a bracketed tag, a value text and a NUL byte; an
// image record is followed by its payload.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr size_t kFileHeaderSize = 8192;
inline constexpr size_t kPackageHeaderSize = 1024;
inline constexpr size_t kHeaderSignatureSize = 17;
inline constexpr char kKindProject = ' ';
inline constexpr char kKindDesign = 'D';
inline constexpr char kKindPackage = 'P';

// The first 17 bytes of a file of the given kind.
std::array<uint8_t, kHeaderSignatureSize> FileSignature(char kind);
// True when the first 17 bytes are those of the kind.
bool IsFileSignature(const uint8_t* header, size_t size, char kind);

// Maps tag texts to tag ids; up to 264 entries in matching order.
class CLoadSaveProject {
public:
    struct Entry {
        char text[64] = {};
        uint8_t length = 0;
        int32_t id = 0;
    };
    static constexpr size_t kCapacity = 264;
    static constexpr size_t kMaxTagLength = 60;

    CLoadSaveProject() = default;
    // Fills the project table.
    void Init();
    // Appends an entry (design and other tables fill themselves with it).
    void Add(const char* text, int32_t id);
    // Sets every length and reports a tag longer than 60 characters.
    void Check();

    // The text of the first entry with the id, or null.
    const char* FindTag(int32_t id) const;
    // The id of the entry whose text begins the record, or -1; the match length in *length.
    int32_t Match(const char* record, size_t recordLength, size_t* length) const;

    uint32_t Count() const { return count_; }
    const Entry& At(size_t i) const { return entries_[i]; }

private:
    std::array<Entry, kCapacity> entries_{};
    uint32_t count_ = 0;
};

// Record reading over a binary file. A record runs to its NUL byte (or the end
// of the file), however long; the tag must start it.
class CRecordReader {
public:
    CRecordReader(const CLoadSaveProject* table, FILE* file, long fileSize) : table_(table), file_(file), size_(fileSize) {}

    // Reads the next record; its length (0 at the end of the file).
    size_t ReadRecord();
    // The tag id of the record, removing the tag; -1 when no tag of the table starts it.
    int32_t MatchTag();
    int32_t ReadInt();
    double ReadReal();
    void TrimBlanks();
    void SkipBlank();

    const std::string& Record() const { return record_; }
    std::string Rest() const { return record_.substr(pos_); }
    bool AtEnd() const;
    long Remaining() const;
    FILE* File() const { return file_; }
    // Moves n bytes on; false when that passes the end of the file.
    bool Skip(long n);

private:
    const CLoadSaveProject* table_;
    FILE* file_;
    long size_;
    std::string record_;
    size_t pos_ = 0;
};

// Project tag ids.
enum ProjectTag : int32_t {
    kTagProjectThumb = 1,
    kTagProjectDim = 10,
    kTagEffectiveDim = 11,
    kTagProjectBleed = 20,
    kTagEffectiveBleed = 21,
    kTagProjectDpi = 30,
    kTagEffectiveDpi = 31,
    kTagProjectPages = 40,
    kTagProjectUnit = 50,
    kTagPaper = 60,
    kTagPaperRaw = 61,
    kTagPaperRatio = 62,
    kTagPaperOpacity = 63,
    kTagLayer = 100,
    kTagLayerName = 101,
    kTagLayerDpi = 102,
    kTagLayerPosition = 103,
    kTagLayerOpacity = 104,
    kTagLayerSize = 105,
    kTagLayerRotateCenter = 106,
    kTagLayerRotateAngle = 107,
    kTagLayerVisible = 108,
    kTagLayerLock = 109,
    kTagLayerComposite = 110,
    kTagLayerLink = 111,
    kTagLayerPreviewPosition = 112,
    kTagLayerReserved = 113,
    kTagLayerImageRaw = 114,
    kTagLayerEraserRaw = 115,
    kTagLayerEnd = 116,
    kTagTransformSuspend = 117,
    kTagTransformSuspendPosition = 118,
    kTagTransformSuspendSize = 119,
    kTagTransformSuspendAngle = 120,
    kTagTransformPoints = 121,
    kTagTransformSuspendPoints = 122,
    kTagTransformFlip = 123,
    kTagTransformMirror = 124,
    kTagTransformSuspendFlip = 125,
    kTagTransformSuspendMirror = 126,
    kTagLayerImagePng = 127,
    kTagLayerEraserPng = 128,
    kTagLayerImageJpg = 129,
    kTagLayerImageJpgMask = 130,
    kTagLayerEraserJpg = 131,
    kTagLayerEraserJpgMask = 132,
    kTagTransformUV = 133,
    kTagTransformSuspendUV = 134,
    kTagText = 200,
    kTagTextString = 201,
    kTagTextColor = 202,
    kTagTextBgColor = 203,
    kTagTextBgOpacity = 204,
    kTagTextLimit = 205,
    kTagTextAlign = 206,
    kTagTextBold = 207,
    kTagTextItalic = 208,
    kTagTextUnderline = 209,
    kTagTextStrikeOut = 210,
    kTagTextFontName = 250,
    kTagTextFontHeight = 251,
    kTagTextFontPitch = 252,
    kTagTextFontPixelPerInch = 253,
    kTagTextFontSize = 254,
    kTagTextFontStyle = 255,
    kTagTextFontEnd = 256,
    kTagTextEnd = 257,
    kTagGolden = 300,
    kTagGoldenCommand = 301,
    kTagGoldenColor = 302,
    kTagGoldenRect = 303,
    kTagGoldenDim = 304,
    kTagGoldenEnd = 305,
    kTagVanish = 400,
    kTagVanishCount = 401,
    kTagVanishDimension = 450,
    kTagVanishFuga1 = 402,
    kTagVanishFuga2 = 403,
    kTagVanishPointsNum = 404,
    kTagVanishPoints = 405,
    kTagVanishLinesNum = 406,
    kTagVanishLines = 407,
    kTagVanishEnd = 408,
    kTagRetini = 500,
    kTagRetiniSurface = 501,
    kTagRetiniAlphaSurface = 502,
    kTagRetiniRatio = 503,
    kTagRetiniColor = 504,
    kTagRetiniEnd = 505,
    kTagBalloon = 600,
    kTagBalloonType = 601,
    kTagBalloonLimit = 602,
    kTagBalloonPosition = 652,
    kTagBalloonColorEdge = 603,
    kTagBalloonDimEdge = 604,
    kTagBalloonFlip = 605,
    kTagBalloonMirror = 606,
    kTagBalloonRotate = 607,
    kTagBalloonScaleX = 650,
    kTagBalloonScaleY = 651,
    kTagBalloonPointsNum = 608,
    kTagBalloonPoints = 609,
    kTagBalloonOriginalPoints = 610,
    kTagBalloonShapesNum = 611,
    kTagBalloonShapes = 612,
    kTagBalloonShapesCenter = 613,
    kTagBalloonShapesLimit = 614,
    kTagBalloonShapeLines = 615,
    kTagBalloonShapesEnd = 616,
    kTagBalloonEnd = 617,
    kTagGradient = 700,
    kTagGradientType = 701,
    kTagGradientLimit = 702,
    kTagGradientLine = 703,
    kTagGradientInvert = 704,
    kTagGradientRepeat = 705,
    kTagGradientListNumber = 707,
    kTagGradientList = 706,
    kTagGradientListColor = 708,
    kTagGradientListPosition = 709,
    kTagGradientListSmooth = 710,
    kTagGradientListEnd = 711,
    kTagGradientEnd = 712,
    kTagShape = 800,
    kTagShapeLimit = 801,
    kTagShapePosition = 802,
    kTagShapeColorBorder = 803,
    kTagShapeDimBorder = 804,
    kTagShapeColorBack = 805,
    kTagShapeOpacityBack = 806,
    kTagShapeFlip = 807,
    kTagShapeMirror = 808,
    kTagShapeRotate = 809,
    kTagShapeScaleX = 810,
    kTagShapeScaleY = 811,
    kTagShapePointsNum = 812,
    kTagShapePoints = 813,
    kTagShapeOriginalPoints = 814,
    kTagShapeShapesNum = 815,
    kTagShapeShapes = 816,
    kTagShapeShapesCenter = 817,
    kTagShapeShapesLimit = 818,
    kTagShapeShapeLines = 819,
    kTagShapeShapesEnd = 820,
    kTagShapeEnd = 821,
    kTagGuides = 9000,
    kTagGuidesNumber = 9001,
    kTagGuidesPosPixel = 9002,
    kTagGuidesPosition = 9003,
    kTagGuidesUnit = 9004,
    kTagGuidesHoriz = 9005,
    kTagGuidesAlign = 9006,
    kTagGuidesColor = 9007,
    kTagGuidesEnd = 9008,
    kTagEnd = 99999,
};
