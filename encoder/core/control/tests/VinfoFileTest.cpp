/*
 * Exercises the video information file, a header followed by fixed-size picture records, from
 * creation to planning. The calls take no file handle: they share one open file, so each open,
 * close or reset decides what later calls see. A creating pass fills a scratch record and appends
 * it, while an open with scan checks the stored records, rewrites the header totals and hands out
 * records to be edited in place. Marks, range limits and plans work on such a scanned file. A
 * refused open returns -1, puts the reason in err_ and leaves the file's bytes alone.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "vinfo_test_support.h"
#include "vireo/control/vinfo_state.h"
#include "vireo/core.h"

namespace vireo::test {
namespace {

using FileTest = VinfoTest;

TEST_F(FileTest, CreateReplacesAFileWithTheHeaderAloneThenAppends) {
    const std::string p = path();
    // The old content is longer than a header and uses a single byte value, so any remainder of it
    // in the new file would show in the size or the comparison.
    writeAll(p, std::vector<uint8_t>(100000, 0x55));
    // The header is filled from these parameters, so they are set before the file is created.
    vireo_params& core = vireo::core().params;
    core.ve_gop_p_count = 3;
    core.ve_range_start_tc = VIREO_KEY(1, 2, 3, 4);
    core.ve_marks[0].key = VIREO_KEY(1, 0, 0, 9);
    std::strcpy(core.ve_marks[0].name, "Opening");
    std::strcpy(vireo::core().source_name, "source.avi");
    core.ve_vinfo_source_name = vireo::core().source_name;

    int created = 0;
    // The fourth argument asks for creation and the last for a scan; created reports whether a new
    // file was begun.
    ASSERT_EQ(vinfo_open(err_, nullptr, p.c_str(), 1, &created, 0), 0) << err_;
    EXPECT_EQ(created, 1);
    // The old file stays whole until the new one is complete.
    EXPECT_EQ(readAll(p), std::vector<uint8_t>(100000, 0x55));
    ASSERT_EQ(vinfo_close(err_), 0) << err_;
    std::vector<uint8_t> bytes = readAll(p);
    ASSERT_EQ(bytes.size(), size_t(VINFO_HEADER_BYTES));
    // Creating again starts a second new file, to which the records below are appended. The header
    // checks that follow read the bytes copied from the first one.
    ASSERT_EQ(vinfo_open(err_, nullptr, p.c_str(), 1, &created, 0), 0) << err_;
    const vinfo_header& h = headerOf(bytes);
    EXPECT_STREQ(h.text, VINFO_HEADER_TEXT);
    // The size of the text includes its terminator, so this index is the first byte after it. From
    // there to byte 255 the field is filled with 0x1A.
    EXPECT_EQ(uint8_t(h.text[sizeof VINFO_HEADER_TEXT]), 0x1A);
    EXPECT_EQ(uint8_t(h.text[255]), 0x1A);
    EXPECT_STREQ(h.source_name, "source.avi");
    EXPECT_EQ(h.w, 720);
    EXPECT_EQ(h.h, 480);
    EXPECT_EQ(h.gop_p_count, 3);
    EXPECT_EQ(h.minus_one, -1);
    EXPECT_EQ(h.range_start_tc, VIREO_KEY(1, 2, 3, 4));
    EXPECT_EQ(h.record_count, 0);
    // Before any plan is made, the two plan factors hold -1 and the average 0.
    EXPECT_EQ(h.plan_x1, -1.0f);
    EXPECT_EQ(h.plan_x2, -1.0f);
    EXPECT_EQ(h.plan_avg, 0.0f);
    EXPECT_EQ(h.intra_matrix[0], 8);
    EXPECT_STREQ(h.marks_a[0].name, "Opening");
    // Both mark tables start out equal. Later edits go to table B alone, so table A keeps the
    // marks of the creating pass.
    EXPECT_EQ(std::memcmp(h.marks_a, h.marks_b, sizeof h.marks_a), 0);

    // The scratch record comes back cleared on every call, whatever the index.
    vinfo_frame_record* r = nullptr;
    ASSERT_EQ(vinfo_get_record(err_, 77, &r), 0);
    // Dirtying the whole record shows that the next call clears it. Both calls return the same
    // address, so a caller must append one record before asking for the next.
    std::memset(r, 0xAB, sizeof *r);
    vinfo_frame_record* again = nullptr;
    ASSERT_EQ(vinfo_get_record(err_, -5, &again), 0);
    EXPECT_EQ(again, r);
    EXPECT_EQ(again->coding_number, 0);
    EXPECT_EQ(again->measurements[2].bytes, 0.0f);

    const auto records = synthRecords({.pictures = 3});
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(vinfo_get_record(err_, i, &r), 0);
        *r = records[i];
        // The second argument leaves no trace in the record: the stored bytes are compared below
        // with the source record over their full length.
        ASSERT_EQ(vinfo_append_record(err_, 1000 + i, r), 0) << err_;
    }
    ASSERT_EQ(vinfo_close(err_), 0) << err_;
    bytes = readAll(p);
    ASSERT_EQ(bytes.size(), size_t(VINFO_HEADER_BYTES + 3 * VINFO_RECORD_BYTES));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&recordOf(bytes, i), &records[i], VINFO_RECORD_BYTES), 0);
}

TEST_F(FileTest, OpenWithScanRewritesTotalsAndGivesTheRecordedParameters) {
    auto records = synthRecords({.pictures = 30});
    // The extra field must appear in the totals: B fields become 20 x 2 + 1 = 41 and all fields 30
    // x 2 + 1 = 61.
    records[4].field_count = 3;                                 // a B picture with a repeated field
    // With the extremes in the middle, the smallest and largest keys differ from the first and
    // last, so a scan that looked at the ends alone would fail.
    records[10].key = VIREO_KEY(0, 59, 0, 0);                   // smallest key in the middle
    records[12].key = VIREO_KEY(2, 0, 0, 0);                    // largest
    // The values are quantiser, bytes, two unused here, and activity. Complexity is quantiser
    // times bytes, 5 x 1000 = 5000, although the sound measurement in slot 2 is still there.
    records[7].measurements[0] = {5.0f, 1000.0f, 0, 0, 77.0f};  // first valid measurement wins
    vireo::core().params.ve_gop_b_count = 1;
    vireo::core().params.ve_gop_length = 14;
    vireo::core().params.ve_marks[3].key = VIREO_KEY(1, 0, 0, 20);
    const std::string p = path();
    ASSERT_EQ(writeVinfo(err_, p, records), 0) << err_;
    std::vector<uint8_t> raw = readAll(p);
    // Junk in this header field must be back to zero after the scan.
    std::memset(headerOf(raw).zero4, 0x77, sizeof headerOf(raw).zero4);
    writeAll(p, raw);

    // The opening pass has other settings; the file's take their place.
    vireo_params& core = vireo::core().params;
    // These values differ from the recorded ones, so the checks at the end can tell whether the
    // file's settings were really loaded.
    core.ve_gop_b_count = 2;
    core.ve_gop_length = 15;
    core.ve_range_start_valid = 0;
    std::memset(core.ve_marks, 0, sizeof core.ve_marks);
    auto out = std::make_unique<vireo_params>();
    // The caller's set gets valid defaults first; the open then puts the file's settings into it
    // as well as into the core's parameters.
    vireo_params_default(out.get());
    ASSERT_EQ(openScan(p, out.get()), 0) << err_;

    const vinfo_header* h = vinfo_get_header();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(vinfo_record_count(), 30);
    EXPECT_EQ(h->record_count, 30);
    EXPECT_EQ(h->first_key, records[0].key);
    EXPECT_EQ(h->last_key, records[29].key);
    EXPECT_EQ(h->min_key, VIREO_KEY(0, 59, 0, 0));
    EXPECT_EQ(h->max_key, VIREO_KEY(2, 0, 0, 0));
    EXPECT_EQ(h->type_count[0], 2);
    EXPECT_EQ(h->type_count[1], 8);
    EXPECT_EQ(h->type_count[2], 20);
    EXPECT_EQ(h->type_fields[0], 4);
    EXPECT_EQ(h->type_fields[2], 41);
    EXPECT_EQ(h->fields, 61);
    EXPECT_EQ(h->zero4[0], 0);

    vinfo_frame_record* r = nullptr;
    ASSERT_EQ(vinfo_get_record(err_, 7, &r), 0);
    EXPECT_FLOAT_EQ(r->complexity, 5000.0f);
    EXPECT_FLOAT_EQ(r->activity, 77.0f);
    ASSERT_EQ(vinfo_get_record(err_, 8, &r), 0);
    // Record 8 has no earlier valid measurement, so slot 2 with its quantiser of 8 supplies the
    // complexity.
    EXPECT_FLOAT_EQ(r->complexity, 8.0f * records[8].measurements[2].bytes);
    // Unlike the scratch record of a creating pass, records of a scanned file are checked against
    // the count: 30 and -1 both fail, and the pointer comes back null.
    EXPECT_EQ(vinfo_get_record(err_, 30, &r), -1);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(vinfo_get_record(err_, -1, &r), -1);

    // Settings reach both parameter sets, and the range's valid flag is set again although it was
    // cleared before the open.
    EXPECT_EQ(core.ve_gop_b_count, 1);
    EXPECT_EQ(core.ve_gop_length, 14);
    EXPECT_EQ(core.ve_range_start_valid, 1);
    EXPECT_EQ(core.ve_marks[3].key, VIREO_KEY(1, 0, 0, 20));
    EXPECT_EQ(out->ve_gop_b_count, 1);
    EXPECT_EQ(out->ve_gop_length, 14);
    EXPECT_EQ(out->ve_range_end_valid, 1);
    EXPECT_EQ(out->ve_marks[3].key, VIREO_KEY(1, 0, 0, 20));
}

TEST_F(FileTest, RecordsAreFoundByDisplayNumberAndAPassClearsStreamPositions) {
    auto records = synthRecords({.pictures = 20});
    // Coding order: the anchor comes before the two B pictures it follows in display order.
    records[1].frame_number = 3;
    records[2].frame_number = 1;
    records[3].frame_number = 2;
    // A position other than zero in each record lets the check after vinfo_begin_pass prove that
    // it was cleared.
    for (auto& r : records) r.stream_pos = 4242;
    ASSERT_EQ(writeVinfo(err_, path(), records), 0) << err_;
    ASSERT_EQ(openScan(path()), 0) << err_;

    vinfo_frame_record* r = nullptr;
    // The search goes by display number, while the record found is known by its coding number:
    // picture 3 is displayed after 1 and 2 but coded before them, as record 1.
    ASSERT_EQ(vinfo_find_record(err_, 3, &r), 0);
    EXPECT_EQ(r->coding_number, 1);
    ASSERT_EQ(vinfo_find_record(err_, 1, &r), 0);
    EXPECT_EQ(r->coding_number, 2);
    ASSERT_EQ(vinfo_find_record(err_, 19, &r), 0);
    EXPECT_EQ(r->coding_number, 19);
    // Display numbers run from 0 to 19, so 20 is the first that has no record.
    EXPECT_EQ(vinfo_find_record(err_, 20, &r), -1);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(vinfo_find_record(err_, 400, &r), -1);

    // A later pass writes nothing through append: the records are updated in place.
    vinfo_frame_record scratch = records[0];
    // The call succeeds so that a later pass can use the same code path as the first, but the
    // count stays at 20.
    EXPECT_EQ(vinfo_append_record(err_, 0, &scratch), 0);
    EXPECT_EQ(vinfo_record_count(), 20);

    EXPECT_EQ(vinfo_begin_pass(err_, "second.avi"), 0);
    EXPECT_STREQ(vinfo_get_header()->source_name, "second.avi");
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(vinfo_get_record(err_, i, &r), 0);
        EXPECT_EQ(r->stream_pos, 0u);
    }
}

// A pass that fails while creating the file leaves the file of an earlier pass as it was, and
// no new file beside it.
TEST_F(FileTest, AbandonedCreationLeavesTheOldFileWhole) {
    const std::string p = path();
    makeFile({.pictures = 10});
    // A full copy of the earlier file is kept, since the claim is about its bytes and not just its
    // size.
    const std::vector<uint8_t> old = readAll(p);
    int created = 0;
    ASSERT_EQ(vinfo_open(err_, nullptr, p.c_str(), 1, &created, 0), 0) << err_;
    const auto records = synthRecords({.pictures = 3});
    vinfo_frame_record* r = nullptr;
    ASSERT_EQ(vinfo_get_record(err_, 0, &r), 0);
    *r = records[0];
    // One record is appended first, so the pass is given up with data already handed over and not
    // just after the open.
    ASSERT_EQ(vinfo_append_record(err_, 0, r), 0) << err_;
    vireo::vinfo_abandon();
    EXPECT_TRUE(readAll(p) == old);
    size_t files = 0;
    // Counting all regular files in the folder finds a leftover under whatever name it was
    // written.
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(p).parent_path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

// A new file takes every name the system allows, and one created through a link replaces the
// file the link leads to, in its own folder; the link stays.
TEST_F(FileTest, CreationTakesLongNamesAndWritesThroughLinks) {
    namespace fs = std::filesystem;
    int created = 0;
    // 255 bytes is the usual limit for a file name. A working name made by adding a suffix to a
    // name of 245 would pass the limit once the suffix is longer than 10, and to one of 255 with
    // any suffix.
    for (size_t length : {245u, 255u}) {
        SCOPED_TRACE(length);
        // The extension takes 4 characters, so the whole name comes to the tested length.
        const std::string p = path((std::string(length - 4, 'v') + ".vaf").c_str());
        ASSERT_EQ(vinfo_open(err_, nullptr, p.c_str(), 1, &created, 0), 0) << err_;
        ASSERT_EQ(vinfo_close(err_), 0) << err_;
        EXPECT_EQ(readAll(p).size(), size_t(VINFO_HEADER_BYTES));
        fs::remove(p);
    }
    fs::create_directory(path("real"));
    writeAll(path("real/movie.vaf"), std::vector<uint8_t>(10, 0x55));
    // The link's target is relative and is resolved from the link's own folder, not from the
    // current directory.
    fs::create_symlink("real/movie.vaf", path("link.vaf"));
    ASSERT_EQ(vinfo_open(err_, nullptr, path("link.vaf").c_str(), 1, &created, 0), 0) << err_;
    ASSERT_EQ(vinfo_close(err_), 0) << err_;
    EXPECT_TRUE(fs::is_symlink(path("link.vaf")));
    EXPECT_EQ(readAll(path("real/movie.vaf")).size(), size_t(VINFO_HEADER_BYTES));
    std::vector<std::string> names;
    // The folder behind the link must hold the one file and no working file beside it.
    for (const auto& e : fs::directory_iterator(path("real")))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"movie.vaf"});
}

TEST_F(FileTest, IncompleteTailIsIgnored) {
    const std::string p = makeFile({.pictures = 5});
    std::vector<uint8_t> bytes = readAll(p);
    // Cutting 100 bytes leaves the fifth record incomplete. The count is the number of whole
    // records, and the scan writes it to the header too.
    bytes.resize(bytes.size() - 100);
    writeAll(p, bytes);
    ASSERT_EQ(openScan(p), 0) << err_;
    EXPECT_EQ(vinfo_record_count(), 4);
    EXPECT_EQ(vinfo_get_header()->record_count, 4);
}

TEST_F(FileTest, SystemErrorsCarryTheCodeAndTheSystemText) {
    const std::string missing = path("missing.vinfo");
    // Starting from -1 shows that a failed open sets created to 0 and does not leave it as it was.
    int created = -1;
    EXPECT_EQ(vinfo_open(err_, nullptr, missing.c_str(), 0, &created, 1), -1);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(std::string(err_),
              "*** Could not open the file <" + missing +
                  "> ***\nNo such file or directory\n[Windows error code:\t0x2 2]");

    // Creation fails here because the folder does not exist. The message has its own first line,
    // but the same system text and code as the failed open above.
    const std::string nowhere = path("no/such/folder.vinfo");
    EXPECT_EQ(vinfo_open(err_, nullptr, nowhere.c_str(), 1, &created, 0), -1);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(std::string(err_),
              "*** Could not create or open the file <" + nowhere +
                  "> ***\nNo such file or directory\n[Windows error code:\t0x2 2]");
    // A failed open leaves nothing behind, so closing afterwards succeeds without doing anything.
    EXPECT_EQ(vinfo_close(err_), 0);
}

// Every damaged file is refused with its reason and leaves nothing open.
TEST_F(FileTest, DamagedFilesAreRefusedWithTheirReason) {
    const std::string p = path();
    // The sound file is made once and each case damages its own copy, so a refusal has a single
    // cause.
    const std::vector<uint8_t> good = [&] {
        makeFile({.pictures = 10});
        return readAll(p);
    }();
    const std::string bad = "Invalid video information file or version mismatch";
    const std::string badHeader = bad + " <" + p + ">\n";
    const std::string badData = "Bad data <" + p + ">";
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string text;  // the whole message, or its start when it ends with a newline
    };
    const Case cases[] = {
        {"other text", [](auto& b) { b[0] = 'v'; }, bad},
        {"older version", [](auto& b) { b[35] = '0'; }, bad},
        {"shorter than the header", [](auto& b) { b.resize(VINFO_HEADER_BYTES - 1); }, bad},
        {"the header text alone", [](auto& b) { b.resize(sizeof VINFO_HEADER_TEXT); }, bad},
        {"no record", [](auto& b) { b.resize(VINFO_HEADER_BYTES + 255); },
         "Bad data frames=0<" + p + ">\n"},
        {"no valid measurement", [](auto& b) { std::memset(recordOf(b, 3).measurements, 0, 48); },
         badData + "\n"},
        {"activity 0 before a sound measurement",
         [](auto& b) {
             // Slot 0 has a quantiser and bytes, so it is the one chosen. Its activity of 0 must
             // refuse the file even though slot 2 is sound.
             recordOf(b, 3).measurements[0] = {4.0f, 100.0f, 0, 0, 0.0f};
         },
         badData + " act\n"},
        {"quantiser 0", [](auto& b) { recordOf(b, 9).measurements[2].quantiser = 0.0f; },
         badData + " qsv\n"},
        {"infinite bytes",
         [](auto& b) {
             // A test for values above zero would let infinity through, so the check has to ask
             // for finite numbers too.
             recordOf(b, 9).measurements[2].bytes = std::numeric_limits<float>::infinity();
         },
         badData + " qsv\n"},
        {"NaN activity", [](auto& b) { recordOf(b, 1).measurements[2].activity = std::nanf(""); },
         badData + " act\n"},
        {"picture type 0", [](auto& b) { recordOf(b, 2).picture_type = 0; }, badData + " type\n"},
        {"picture type 4", [](auto& b) { recordOf(b, 2).picture_type = 4; }, badData + " type\n"},
        {"no field", [](auto& b) { recordOf(b, 5).field_count = 0; }, badData + " fields\n"},
        {"weight level 10", [](auto& b) { recordOf(b, 5).weight_level = 10; },
         badData + " level\n"},
        {"weight level -1", [](auto& b) { recordOf(b, 5).weight_level = -1; },
         badData + " level\n"},
        {"negative limit", [](auto& b) { recordOf(b, 6).upper_limit = -1.0f; },
         badData + " limit\n"},
        {"NaN limit", [](auto& b) { recordOf(b, 6).lower_limit = std::nanf(""); },
         badData + " limit\n"},
        {"width", [](auto& b) { headerOf(b).w = 17; }, badHeader + "ve_w 17"},
        {"height", [](auto& b) { headerOf(b).h = 100000; }, badHeader + "ve_h 100000"},
        {"frame rate", [](auto& b) { headerOf(b).frame_rate_idx = 9; },
         badHeader + "ve_frame_rate_idx 9"},
        {"B pictures", [](auto& b) { headerOf(b).gop_b_count = 3; }, badHeader + "GOP of"},
        {"GOP length", [](auto& b) { headerOf(b).gop_length = 5000; },
         badHeader + "GOP length 5000"},
        {"sequence header interval", [](auto& b) { headerOf(b).seq_header_interval = 0; },
         badHeader + "ve_seq_header_interval 0"},
        // Values whose sums overflowed 32 bits before they were compared.
        {"largest height", [](auto& b) { headerOf(b).h = std::numeric_limits<int32_t>::max(); },
         badHeader + "ve_h 2147483647"},
        {"largest P count",
         [](auto& b) { headerOf(b).gop_p_count = std::numeric_limits<int32_t>::max(); },
         badHeader + "GOP length"},
        {"aspect ratio", [](auto& b) { headerOf(b).aspect_ratio = 0; },
         badHeader + "ve_aspect_ratio 0"},
        {"zero in a custom matrix",
         [](auto& b) {
             // The flag marks the matrix as custom, and a zero entry in it is refused. The message
             // names the entry by its index, 5.
             headerOf(b).intra_matrix_custom = 1;
             headerOf(b).intra_matrix[5] = 0;
         },
         badHeader + "ve_intra_matrix_custom: entry 5"},
        // A bad record late in the file: the earlier records were already measured.
        {"last record", [](auto& b) { recordOf(b, 9).picture_type = 0; }, badData + " type\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        writeAll(p, bytes);
        ASSERT_EQ(openScan(p), -1);
        // An accepted file has its totals rewritten by the scan, so the records must all be
        // checked before anything is stored.
        EXPECT_TRUE(readAll(p) == bytes) << "a refused file was changed";
        const std::string text = err_;
        // Texts that end in a newline, and the plain version message, must match in full. The
        // others are matched at their start, because details follow that the table does not spell
        // out.
        if (c.text.back() == '\n' || c.text == bad)
            EXPECT_EQ(text, c.text);
        else
            EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        // After a refusal the module must behave as closed: no header, no records, and a failing
        // record call.
        EXPECT_EQ(vinfo_get_header(), nullptr);
        EXPECT_EQ(vinfo_record_count(), 0);
        vinfo_frame_record* r = nullptr;
        EXPECT_EQ(vinfo_get_record(err_, 0, &r), -1);
    }
    // An empty file is refused before it is mapped.
    writeAll(p, {});
    // A mapping of zero bytes cannot be made, so the size has to be tested first.
    EXPECT_EQ(openScan(p), -1);
    EXPECT_EQ(std::string(err_).rfind("*** Could not open or create the file ***", 0), 0u) << err_;
}

// Random damage anywhere after the header text: the open either refuses or gives a file on
// which every operation and both plans stay inside the mapping (run under AddressSanitizer).
TEST_F(FileTest, RandomlyDamagedFilesNeverEscapeTheMapping) {
    const std::string p = path();
    makeFile({.pictures = 40, .gop = 12});
    const std::vector<uint8_t> good = readAll(p);
    // A fixed seed gives the same damage on each run, so a failing round can be repeated. The
    // unsigned product wraps modulo 2 to the power 32, which is well defined.
    uint32_t seed = 99;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + next() % 8;
        for (int k = 0; k < flips; ++k) {
            // Positions start after the header text and its terminator. Damage there would be
            // refused at once and the record checks would not be reached.
            const size_t at =
                sizeof VINFO_HEADER_TEXT + next() % (bytes.size() - sizeof VINFO_HEADER_TEXT);
            bytes[at] = uint8_t(next());
        }
        // Each fifth round also cuts the file to fewer than 40 whole records, often in the middle
        // of one.
        if (round % 5 == 0) bytes.resize(VINFO_HEADER_BYTES + next() % (40 * VINFO_RECORD_BYTES));
        writeAll(p, bytes);
        // Refusal is a valid outcome; the rest of the round is for files that pass the checks.
        if (openScan(p) < 0) continue;
        ++opened;
        const int count = vinfo_record_count();
        vinfo_frame_record* r = nullptr;
        // The count is the first index past the end.
        EXPECT_EQ(vinfo_get_record(err_, count, &r), -1);
        EXPECT_GE(vinfo_frame_of_timecode(err_, next()), 0);
        // A file with no records is refused at the open, so count is at least 1 and the remainder
        // is defined.
        EXPECT_GE(vinfo_add_mark(err_, "m", int(next() % count)), 0);
        vinfo_remove_mark(err_, vinfo_get_header()->marks_b[0].key);
        // The range reaches three records past both ends and must be cut to the file.
        vinfo_set_range_rate(err_, -3, count + 3, 1e6, 8e6);
        EXPECT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0);
        EXPECT_EQ(vinfo_plan_cbr(err_, 4e6, nullptr), 0);
        EXPECT_EQ(vinfo_commit_plan(err_), 0);
        vinfo_close(err_);
    }
    // If nearly all rounds were refused, the operations above would hardly have been tried.
    EXPECT_GT(opened, 10);
}

// Values at the edge of what the check lets through still plan to an end (run under the
// undefined-behaviour sanitizer as well).
TEST_F(FileTest, ExtremeRecordValuesStillPlan) {
    const std::string p = path();
    makeFile({.pictures = 30});
    const std::vector<uint8_t> good = readAll(p);
    // Both values are finite and above zero, so they pass the open's checks while pushing products
    // and sums toward the ends of the float range.
    const float huge = 1e30f, tiny = 1e-30f;
    const std::function<void(vinfo_frame_record&)> damage[] = {
        [&](auto& r) {
            // The quantiser is 1e-30 and the bytes 1e30, so their product is an ordinary 1
            // although both factors are extreme.
            r.measurements[2] = {tiny, huge, 0, 0, 1.0f};
        },
        [&](auto& r) {
            // The product 1e30 x 1e8 = 1e38 is still below the largest float, about 3.4e38, but
            // adding several such values as floats would overflow.
            r.measurements[2] = {huge, 1e8f, 0, 0, huge};
        },
        [&](auto& r) {
            // Size and activity both lie near zero, which strains divisions by them.
            r.measurements[2] = {8.0f, tiny, 0, 0, tiny};
        },
        [&](auto& r) { r.field_pos = std::numeric_limits<int32_t>::max(); },
        [&](auto& r) { r.field_pos = std::numeric_limits<int32_t>::min(); },
        [&](auto& r) { r.lower_limit = r.upper_limit = 3e38f; },
        [&](auto& r) {
            // A locked record takes its complexity from slot 0, here 1e30 x 100 = 1e32.
            r.locked = 1;
            r.measurements[0] = {huge, 100.0f, 0, 0, 1.0f};
        },
        [&](auto& r) { r.weight_level = kWeightLevels - 1; },
        [&](auto& r) { r.field_count = 3; },
    };
    for (size_t k = 0; k < std::size(damage); ++k) {
        SCOPED_TRACE(k);
        std::vector<uint8_t> bytes = good;
        // The first record, one inside and the last cover both ends of the plan's loops.
        for (int n : {0, 7, 29}) damage[k](recordOf(bytes, n));
        writeAll(p, bytes);
        ASSERT_EQ(openScan(p), 0) << err_;
        EXPECT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0);
        // These are the outermost values the plan accepts: 80 Mbit/s for average and maximum, 0
        // for the minimum and 100 for the exponent.
        EXPECT_EQ(vinfo_plan_vbr(err_, 80e6, 0.0, 80e6, 100, nullptr), 0);
        EXPECT_EQ(vinfo_plan_cbr(err_, 4e6, nullptr), 0);
        EXPECT_EQ(vinfo_plan_cbr(err_, 80e6, nullptr), 0);
        EXPECT_EQ(vinfo_commit_plan(err_), 0);
        // The start value of -1 fails the check below if the summary does not write the total; a
        // sum that wrapped to a negative number fails it too.
        int64_t total = -1;
        vinfo_get_summary(err_, &total, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr);
        EXPECT_GE(total, 0);
        vinfo_close(err_);
    }
}

TEST_F(FileTest, PlansRefuseRatesTheyCannotMeet) {
    makeFile({.pictures = 10});
    ASSERT_EQ(openScan(path()), 0) << err_;
    // Comparisons with NaN are false, so a test such as avg <= 0 lets it pass. Infinity passes a
    // test for values above zero.
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const struct {
        double avg, min, max;
        int exponent;
    } vbr[] = {{0, 0, 1e6, 30},
               {-1e6, 0, 1e6, 30},
               {nan, 0, 1e6, 30},
               {inf, 0, inf, 30},
               {4e6, 8e6, 2e6, 30},
               {4e6, -1, 8e6, 30},
               {4e6, 1e6, 8e6, -1},
               {4e6, 1e6, 8e6, 101},
               // Above the 80 Mbit/s a stream can carry, as the parameter rules refuse.
               {4e6, 1e6, 80e6 + 1, 30},
               {80e6 + 1, 1e6, 80e6, 30},
               {1e300, 0, 1e300, 30}};
    for (const auto& c : vbr) {
        SCOPED_TRACE(testing::Message()
                     << c.avg << " " << c.min << " " << c.max << " " << c.exponent);
        // Clearing the text first keeps the message of the case before from satisfying the check.
        err_[0] = '\0';
        EXPECT_EQ(vinfo_plan_vbr(err_, c.avg, c.min, c.max, c.exponent, nullptr), -1);
        EXPECT_EQ(std::string(err_).rfind("VBR plan: ", 0), 0u) << err_;
    }
    // Above the 80 Mbit/s a stream can carry, as the parameter rules refuse.
    for (double rate : {0.0, -1.0, nan, inf, 80e6 + 1, 1e300}) {
        err_[0] = '\0';
        EXPECT_EQ(vinfo_plan_cbr(err_, rate, nullptr), -1) << rate;
        EXPECT_EQ(std::string(err_).rfind("CBR plan: ", 0), 0u) << err_;
    }
    // The refusals must leave the open file fit for planning, so ordinary rates still succeed.
    EXPECT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), 0) << err_;
    vinfo_frame_record* r = nullptr;
    // The smallest int is the edge at which negating or subtracting from the number would
    // overflow.
    EXPECT_EQ(vinfo_find_record(err_, std::numeric_limits<int>::min(), &r), -1);
    EXPECT_EQ(r, nullptr);
}

TEST_F(FileTest, OperationsOnAClosedFileFailOrDoNothing) {
    // Calls with nothing to do return 0 on a closed file, while those that must deliver or store
    // something return -1 or null.
    EXPECT_EQ(vinfo_close(err_), 0);
    EXPECT_EQ(vinfo_flush(err_), 0);
    EXPECT_EQ(vinfo_get_header(), nullptr);
    // The pointer starts as a value other than null, so the check below proves that the failing
    // call cleared it.
    vinfo_frame_record* r = reinterpret_cast<vinfo_frame_record*>(1);
    EXPECT_EQ(vinfo_get_record(err_, 0, &r), -1);
    EXPECT_EQ(r, nullptr);
    vinfo_frame_record record{};
    EXPECT_EQ(vinfo_append_record(err_, 0, &record), -1);
    EXPECT_EQ(vinfo_frame_of_timecode(err_, VIREO_KEY(1, 0, 0, 0)), -1);
    EXPECT_EQ(vinfo_add_mark(err_, "x", 0), -1);
    EXPECT_EQ(vinfo_get_mark(err_, 0), nullptr);
    EXPECT_EQ(vinfo_remove_mark(err_, 5), 0);
    EXPECT_EQ(vinfo_lock_range(err_, 0, 10), 0);
    EXPECT_EQ(vinfo_begin_pass(err_, "x"), 0);
    EXPECT_EQ(vinfo_plan_vbr(err_, 4e6, 1e6, 8e6, 30, nullptr), -1);
    EXPECT_STREQ(err_, "No checked video information file is open for planning");
    EXPECT_EQ(vinfo_commit_plan(err_), -1);
}

TEST_F(FileTest, OpeningAgainReleasesTheFileOpenBefore) {
    const std::string a = makeFile({.pictures = 5}, "a.vinfo");
    const std::string b = makeFile({.pictures = 8}, "b.vinfo");
    ASSERT_EQ(openScan(a), 0) << err_;
    // The second file is opened without closing the first, and the count of 8 shows that the state
    // now belongs to it.
    ASSERT_EQ(openScan(b), 0) << err_;
    EXPECT_EQ(vinfo_record_count(), 8);
    // A set-up puts the state back to closed.
    vireo::vinfo_reset();
    EXPECT_EQ(vinfo_get_header(), nullptr);
}

// Gives the mark tests 600 records one second apart, so a record number maps to one key and a
// larger number to a larger key.
class MarkTest : public VinfoTest {
protected:
    void SetUp() override {
        VinfoTest::SetUp();
        // One record per second: record n has key 1:00:n:00 up to a minute, then beyond.
        auto records = synthRecords({.pictures = 600});
        for (int i = 0; i < 600; ++i) records[i].key = keyOf(VIREO_KEY(1, 0, 0, 0), i * 30, 30);
        ASSERT_EQ(writeVinfo(err_, path(), records), 0) << err_;
        ASSERT_EQ(openScan(path()), 0) << err_;
        // This points into the open file's header, so edits show without reading again. It holds
        // while that file stays open.
        marks_ = vinfo_get_header()->marks_b;
    }
    // A step of 30 pictures at 30 a second is one second, so key(10) is 1:00:10:00, the key of
    // record 10.
    uint32_t key(int n) const { return keyOf(VIREO_KEY(1, 0, 0, 0), n * 30, 30); }
    std::vector<uint32_t> keys() const {
        std::vector<uint32_t> k;
        // A key of 0 marks the first free slot; the entries in use lie together at the front.
        for (int i = 0; i < VIREO_MARKS && marks_[i].key != 0; ++i) k.push_back(marks_[i].key);
        return k;
    }
    vireo_mark* marks_ = nullptr;
};

TEST_F(MarkTest, MarksStaySortedAndEqualKeysAreOverwritten) {
    // The result is the slot taken. Adding record 10 after 30 gives slot 0 and moves 30 up to slot
    // 1, where record 20 then pushes it to 2.
    EXPECT_EQ(vinfo_add_mark(err_, "c", 30), 0);
    EXPECT_EQ(vinfo_add_mark(err_, "a", 10), 0);
    EXPECT_EQ(vinfo_add_mark(err_, "b", 20), 1);
    EXPECT_EQ(vinfo_add_mark(err_, "d", 40), 3);
    // A mark at the same key replaces the name in its slot, so the table does not grow.
    EXPECT_EQ(vinfo_add_mark(err_, "B", 20), 1);
    EXPECT_EQ(keys(), (std::vector<uint32_t>{key(10), key(20), key(30), key(40)}));
    EXPECT_STREQ(marks_[1].name, "B");
    EXPECT_STREQ(marks_[2].name, "c");
    ASSERT_NE(vinfo_get_mark(err_, 3), nullptr);
    EXPECT_STREQ(vinfo_get_mark(err_, 3)->name, "d");
    EXPECT_EQ(vinfo_get_mark(err_, 4), nullptr);
    EXPECT_EQ(vinfo_get_mark(err_, -1), nullptr);
    EXPECT_EQ(vinfo_get_mark(err_, VIREO_MARKS), nullptr);
    // Records run from 0 to 599, so 600 and -1 have no key to mark.
    EXPECT_EQ(vinfo_add_mark(err_, "x", 600), -1);
    EXPECT_EQ(vinfo_add_mark(err_, "x", -1), -1);

    EXPECT_EQ(vinfo_remove_mark(err_, key(20)), 0);
    EXPECT_EQ(keys(), (std::vector<uint32_t>{key(10), key(30), key(40)}));
    // Removing a key that is not in the table succeeds and changes nothing. The same goes for 0,
    // the key of a free slot.
    EXPECT_EQ(vinfo_remove_mark(err_, key(25)), 0);
    EXPECT_EQ(vinfo_remove_mark(err_, 0), 0);
    EXPECT_EQ(keys().size(), 3u);
    // Mark table A keeps what the analysis pass had.
    EXPECT_EQ(vinfo_get_header()->marks_a[0].key, 0u);
}

TEST_F(MarkTest, AFullTableDropsTheSmallestOrTheLargest) {
    // The marks go in by rising key, so each lands in the next slot and the table ends up exactly
    // full.
    for (int i = 0; i < VIREO_MARKS; ++i) ASSERT_EQ(vinfo_add_mark(err_, "m", 50 + i), i);
    // This byte belongs to the last entry and shows below whether a shift moves entries whole or
    // just their key and name.
    std::memset(marks_[VIREO_MARKS - 1].reserved, 0x5A, 4);
    // Larger than all: the smallest goes, the new one takes the last slot.
    EXPECT_EQ(vinfo_add_mark(err_, "late", 599), VIREO_MARKS - 1);
    // The other entries move down one slot: the second mark, record 51, is now first.
    EXPECT_EQ(marks_[0].key, key(51));
    EXPECT_EQ(marks_[VIREO_MARKS - 2].key, key(50 + VIREO_MARKS - 1));
    EXPECT_EQ(marks_[VIREO_MARKS - 1].key, key(599));
    EXPECT_EQ(marks_[VIREO_MARKS - 2].reserved[0], 0x5A);  // moved along with its entry
    // Smaller than all: the largest goes.
    EXPECT_EQ(vinfo_add_mark(err_, "early", 3), 0);
    EXPECT_EQ(marks_[0].key, key(3));
    EXPECT_EQ(marks_[1].key, key(51));
    EXPECT_EQ(marks_[VIREO_MARKS - 1].key, key(50 + VIREO_MARKS - 1));
    EXPECT_EQ(keys().size(), size_t(VIREO_MARKS));
}

TEST_F(MarkTest, LongNamesKeepTwentyEightCharactersWithoutTerminator) {
    // Writing a name must leave the reserved bytes alone, even when the name is too long for its
    // field.
    marks_[0].reserved[2] = 0x33;
    const char* forty = "0123456789012345678901234567890123456789";
    ASSERT_EQ(vinfo_add_mark(err_, forty, 5), 0);
    // The name fills all 28 bytes and has no terminator, so it is compared by length and not as a
    // string.
    EXPECT_EQ(std::memcmp(marks_[0].name, forty, 28), 0);
    EXPECT_EQ(marks_[0].reserved[2], 0x33);
    // A shorter name afterwards clears the rest.
    ASSERT_EQ(vinfo_add_mark(err_, "short", 5), 0);
    EXPECT_STREQ(marks_[0].name, "short");
    EXPECT_EQ(marks_[0].name[27], 0);
}

class RangeTest : public VinfoTest {
protected:
    int frameRateIdx() const override { return 3; }  // 25 pictures a second
};

TEST_F(RangeTest, RangeRatesAreBytesPerFieldAndRangesAreBounded) {
    ASSERT_EQ(writeVinfo(err_, path(), synthRecords({.pictures = 100, .key_fps = 25})), 0);
    ASSERT_EQ(openScan(path()), 0) << err_;
    // Rates become bytes per field: 2000000 / 8 / 50 = 5000 and 9000000 / 8 / 50 = 22500, at 50
    // fields a second. The range includes record 10 and excludes record 20.
    ASSERT_EQ(vinfo_set_range_rate(err_, 10, 20, 2000000.0, 9000000.0), 0);
    ASSERT_EQ(vinfo_lock_range(err_, 15, 25), 0);
    vinfo_frame_record* r = nullptr;
    for (int i : {9, 10, 19, 20}) {
        ASSERT_EQ(vinfo_get_record(err_, i, &r), 0);
        const bool in = i >= 10 && i < 20;
        EXPECT_EQ(r->lower_limit, in ? 5000.0f : 0.0f) << i;
        EXPECT_EQ(r->upper_limit, in ? 22500.0f : 0.0f) << i;
    }
    // Clearing 18 to 22 cuts the locked range 15 to 25 in two, leaving 15 to 17 and 22 to 24. It
    // also removes the rate limits from records 18 and 19.
    ASSERT_EQ(vinfo_clear_range(err_, 18, 22), 0);
    for (int i : {14, 15, 17, 18, 21, 22, 24, 25}) {
        ASSERT_EQ(vinfo_get_record(err_, i, &r), 0);
        EXPECT_EQ(r->locked, (i >= 15 && i < 18) || (i >= 22 && i < 25) ? 1 : 0) << i;
    }
    ASSERT_EQ(vinfo_get_record(err_, 18, &r), 0);
    EXPECT_EQ(r->upper_limit, 0.0f);
    // Empty and outlying ranges touch nothing beyond the records.
    EXPECT_EQ(vinfo_set_range_rate(err_, 50, 50, 1e6, 1e6), 0);
    // A range whose end lies before its start counts as empty.
    EXPECT_EQ(vinfo_set_range_rate(err_, 60, 40, 1e6, 1e6), 0);
    EXPECT_EQ(vinfo_lock_range(err_, -1000, 1000000), 0);
    ASSERT_EQ(vinfo_get_record(err_, 99, &r), 0);
    // The lock reached the last record after its bounds were cut to the file, while the two empty
    // ranges set no limit there.
    EXPECT_EQ(r->locked, 1);
    EXPECT_EQ(r->lower_limit, 0.0f);
}

TEST_F(RangeTest, TimeCodesFindTheirRecordAtTwentyFivePicturesASecond) {
    // The estimate assumes 30 pictures a second and overshoots; the walk corrects it.
    ASSERT_EQ(writeVinfo(err_, path(), synthRecords({.pictures = 500, .key_fps = 25})), 0);
    ASSERT_EQ(openScan(path()), 0) << err_;
    const uint32_t k0 = VIREO_KEY(1, 0, 0, 0);
    // Record 260 lies at 10 s and 10 pictures, which at 30 a second suggests about 310, so the
    // walk has to go back 50. For record 499 the estimate is about 594, past the end of the 500
    // records, and must be bounded first.
    struct {
        uint32_t key;
        int record;
    } const cases[] = {
        {k0, 0},
        {keyOf(k0, 1, 25), 1},
        {keyOf(k0, 260, 25), 260},
        {keyOf(k0, 499, 25), 499},
        {VIREO_KEY(0, 59, 59, 0), 0},        // before the first
        {VIREO_KEY(3, 0, 0, 0), 499},        // after the last
        {VIREO_KEY(1, 0, 10, 24) + 1, 274},  // between two keys: the earlier one
    };
    for (const auto& c : cases)
        EXPECT_EQ(vinfo_frame_of_timecode(err_, c.key), c.record) << std::hex << c.key;
}

}  // namespace
}  // namespace vireo::test
