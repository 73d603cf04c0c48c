// SPDX-License-Identifier: GPL-3.0-or-later
// The log figure's files: the JPEG and PDF written into the stamp folder, the printed paths,
// the names, the PDF's compression, and the failures.
#include "figure_fixture.h"

using namespace log_plot;

namespace {

using namespace figure_test;
using figure_test::inf;
using figure_test::nan;

TEST_F(FigureTest, WritesJpegAndPdfInANewStampFolderAndOpensThePdf) {
    const las::LasLog log = four_curve_log();
    const std::string before = local_stamp_now();
    const Drawn drawn = draw(input_for(log));
    const std::string after = local_stamp_now();

    ASSERT_EQ(drawn.lines.size(), 2u);
    const fs::path folder = drawn.jpg.parent_path();
    EXPECT_EQ(folder.parent_path(), "output_files");
    const std::string stamp = folder.filename().string();
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{8}_\d{6})"))) << stamp;
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(drawn.jpg.filename(), "well_summary.jpg");
    EXPECT_EQ(drawn.pdf, folder / "well_summary.pdf");

    QImageReader jpeg(QString::fromStdString(drawn.jpg.string()));
    EXPECT_EQ(jpeg.format(), "jpeg");
    EXPECT_EQ(jpeg.size(), QSize(2400, 1600));
    EXPECT_EQ(qRound(drawn.image.dotsPerMeterX() * 0.0254), 200);
    EXPECT_EQ(qRound(drawn.image.dotsPerMeterY() * 0.0254), 200);
    EXPECT_EQ(pdf_media_box(drawn.pdf), std::vector<double>({0, 0, 864, 576}));
    EXPECT_EQ(pdf_page_count(drawn.pdf), 1);

    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], (work_dir_ / drawn.pdf).string());
}

TEST_F(FigureTest, PrintsPathsRelativeOrAbsoluteAsTheOutputBaseIs) {
    const las::LasLog log = four_curve_log();
    struct Case {
        std::string out_file;
        fs::path expected_parent;  // of the stamp folder
    };
    const fs::path absolute_base = work_dir_ / "elsewhere" / "deeper";
    for (const Case& c : std::vector<Case>{{"output_files/well", "output_files"},
                                           {"well", ""},
                                           {"new/folder/well", "new/folder"},
                                           {(absolute_base / "well").string(), absolute_base}}) {
        SCOPED_TRACE(c.out_file);
        FigureInput input = input_for(log);
        input.out_file = c.out_file;
        const Drawn drawn = draw(input);
        ASSERT_EQ(drawn.lines.size(), 2u);
        EXPECT_EQ(drawn.jpg.parent_path().parent_path(), c.expected_parent);
        EXPECT_EQ(drawn.jpg.is_absolute(), fs::path(c.out_file).is_absolute());
        EXPECT_TRUE(fs::is_regular_file(drawn.jpg));
        EXPECT_TRUE(fs::is_regular_file(drawn.pdf));
    }
}

TEST(OutputName, FollowsTheNamingRule) {
    struct Case {
        std::string out_file, jpg, pdf;
    };
    const std::string stamp = "20250314_093005";
    for (const Case& c : std::vector<Case>{
             {"output_files/well", "output_files/" + stamp + "/well_summary.jpg",
              "output_files/" + stamp + "/well_summary.pdf"},
             {"output_files/well.csv", "output_files/" + stamp + "/well.jpg",
              "output_files/" + stamp + "/well.pdf"},
             {"output_files/my.well", "output_files/" + stamp + "/my.jpg",
              "output_files/" + stamp + "/my.pdf"},
             {"output_files/.well", "output_files/" + stamp + "/.well_summary.jpg",
              "output_files/" + stamp + "/.well_summary.pdf"},
             {"well", stamp + "/well_summary.jpg", stamp + "/well_summary.pdf"},
         }) {
        SCOPED_TRACE(c.out_file);
        const fs::path base =
            fs::path(c.out_file).parent_path() / stamp / fs::path(c.out_file).filename();
        EXPECT_EQ(output_name(base.string(), ".jpg"), c.jpg);
        EXPECT_EQ(output_name(base.string(), ".pdf"), c.pdf);
    }
}

TEST_F(FigureTest, OutputFolderIsMadeWithItsParentsAndMayExist) {
    const std::string made = create_output_directory("a/b/well");
    EXPECT_EQ(fs::path(made).filename(), "well");
    EXPECT_EQ(fs::path(made).parent_path().parent_path(), "a/b");
    EXPECT_TRUE(fs::is_directory(fs::path(made).parent_path()));
    EXPECT_FALSE(fs::exists(made));  // no file is made

    // A folder of the same second exists already: it is taken as it is.
    const std::time_t now = std::time(nullptr);
    for (int ahead = 0; ahead < 30; ++ahead) {
        const fs::path folder = fs::path("a/b") / stamp_at(now + ahead);
        fs::create_directories(folder);
        std::ofstream(folder / "keep.txt").put('x');
    }
    const fs::path again = create_output_directory("a/b/well");
    EXPECT_TRUE(fs::exists(again.parent_path() / "keep.txt")) << again;
}

// Two plots of one second never share their files: a name that another plot holds (its claim)
// or that a file or a link takes already, and a stamp folder that is a link, send the plot to the
// next second's folder. The claims go with the plot.
TEST_F(FigureTest, FigureFilesAreClaimedForOnePlot) {
    const std::time_t now = std::time(nullptr);
    const fs::path first = fs::path("out") / stamp_at(now);
    const fs::path second = fs::path("out") / stamp_at(now + 1);
    const fs::path third = fs::path("out") / stamp_at(now + 2);
    {
        const ClaimedFiles a = claim_figure_files("out/well", now);
        const ClaimedFiles b = claim_figure_files("out/well", now);
        EXPECT_EQ(fs::path(a.files.jpg), first / "well_summary.jpg");
        EXPECT_EQ(fs::path(a.files.pdf), first / "well_summary.pdf");
        EXPECT_EQ(fs::path(b.files.jpg), second / "well_summary.jpg");
        EXPECT_TRUE(fs::exists(first / ".well_summary.jpg.claim"));
        // Another log of the same second has names of its own.
        const ClaimedFiles other = claim_figure_files("out/core", now);
        EXPECT_EQ(fs::path(other.files.jpg), first / "core_summary.jpg");
    }
    EXPECT_FALSE(fs::exists(first / ".well_summary.jpg.claim"));
    EXPECT_FALSE(fs::exists(second / ".well_summary.pdf.claim"));

    // An earlier plot's file, and a link planted at a name: the next second.
    std::ofstream(first / "well_summary.pdf") << "%PDF earlier";
    EXPECT_EQ(fs::path(claim_figure_files("out/well", now).files.pdf), second / "well_summary.pdf");
    fs::create_directories("elsewhere");
    std::ofstream("elsewhere/precious.txt") << "keep";
    fs::create_symlink(fs::absolute("elsewhere/precious.txt"), second / "well_summary.jpg");
    EXPECT_EQ(fs::path(claim_figure_files("out/well", now).files.jpg), third / "well_summary.jpg");

    // A stamp folder that is a link to a folder elsewhere is passed over, and nothing is made
    // in its folder.
    const fs::path later = fs::path("out") / stamp_at(now + 10);
    fs::create_directory_symlink(fs::absolute("elsewhere"), later);
    const ClaimedFiles c = claim_figure_files("out/well", now + 10);
    EXPECT_EQ(fs::path(c.files.jpg), fs::path("out") / stamp_at(now + 11) / "well_summary.jpg");
    EXPECT_EQ(std::distance(fs::directory_iterator("elsewhere"), fs::directory_iterator()), 1);
}

// A symbolic link at an output name is replaced by the file; what it points to stays as it was.
TEST_F(FigureTest, AWholeFileReplacesALinkAtItsName) {
    std::ofstream("precious.txt") << "the user's";
    fs::create_symlink(fs::absolute("precious.txt"), "out.pdf");
    write_whole_file("out.pdf", "%PDF new");
    EXPECT_FALSE(fs::is_symlink("out.pdf"));
    EXPECT_EQ(test_support::read_file("out.pdf"), "%PDF new");
    EXPECT_EQ(test_support::read_file("precious.txt"), "the user's");
}

TEST_F(FigureTest, OutputFolderFailureNamesTheFolder) {
    std::ofstream("output_files") << "a file in the way\n";
    const std::string text = failure_text([] { create_output_directory("output_files/well"); });
    EXPECT_NE(text.find("output_files/"), std::string::npos) << text;

    // Drawn: both failures leave no file; the range lines are the caller's.
    const las::LasLog log = four_curve_log();
    testing::internal::CaptureStdout();
    EXPECT_THROW(draw_log_figure(input_for(log), writing_), Failure);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(opened_.empty());
}

// A folder in the place of an output file makes its writing fail, whoever runs the test.
TEST_F(FigureTest, UnwritableFilesFailNamingTheFile) {
    const las::LasLog log = four_curve_log();
    for (const std::string blocked : {"well_summary.pdf", "well_summary.jpg"}) {
        SCOPED_TRACE(blocked);
        fs::remove_all("output_files");
        // The stamp folder is named when the figure is drawn: block the next half minute.
        const std::time_t now = std::time(nullptr);
        for (int ahead = 0; ahead < 30; ++ahead) {
            fs::create_directories(fs::path("output_files") / stamp_at(now + ahead) / blocked);
        }
        testing::internal::CaptureStdout();
        const std::string text = failure_text([&] { draw_log_figure(input_for(log), writing_); });
        std::istringstream printed(testing::internal::GetCapturedStdout());
        std::string jpg, pdf;
        std::getline(printed, jpg);
        std::getline(printed, pdf);
        const fs::path failed = blocked.ends_with(".jpg") ? jpg : pdf;
        EXPECT_EQ(fs::path(failed).filename(), blocked);  // both paths printed before writing
        EXPECT_NE(text.find(failed.string()), std::string::npos) << text;
        // A JPEG written before the PDF failed stays.
        EXPECT_EQ(fs::is_regular_file(jpg), blocked.ends_with(".pdf"));
        EXPECT_TRUE(opened_.empty());
    }
}

// Every stream of the PDF is deflated at pdf_deflate_level (zlib's header names the level's class:
// 0x5e for levels 2 to 5); a stream started elsewhere keeps the level it asks for.
TEST_F(FigureTest, ThePdfAloneIsDeflatedAtItsOwnLevel) {
    static_assert(pdf_deflate_level >= 2 && pdf_deflate_level <= 5);
    const las::LasLog log = four_curve_log();
    write_pdf(*build_log_figure(input_for(log), "ornel.png"), "f.pdf");
    const std::string pdf = test_support::read_file("f.pdf");
    const std::regex flate_stream(R"(/FlateDecode[^>]*>>\s*stream\r?\n)");
    int streams = 0;
    for (auto m = std::sregex_iterator(pdf.begin(), pdf.end(), flate_stream);
         m != std::sregex_iterator(); ++m) {
        const std::size_t at = std::size_t(m->position() + m->length());
        EXPECT_EQ(pdf.substr(at, 2), "\x78\x5e") << "stream at " << at;
        ++streams;
    }
    EXPECT_GT(streams, 0);

    z_stream stream{};
    ASSERT_EQ(deflateInit(&stream, Z_DEFAULT_COMPRESSION), Z_OK);
    unsigned char in[64] = {}, out[128];
    stream.next_in = in;
    stream.avail_in = sizeof in;
    stream.next_out = out;
    stream.avail_out = sizeof out;
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    deflateEnd(&stream);
    EXPECT_EQ(out[1], 0x9c);  // zlib's default level
}

TEST_F(FigureTest, MissingOrUnreadableLogoFailsBeforeAnyFolder) {
    const las::LasLog log = four_curve_log();
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "not a PNG" : "missing");
        fs::remove("ornel.png");
        if (present) std::ofstream("ornel.png") << "not an image\n";
        testing::internal::CaptureStdout();
        const std::string text = failure_text([&] { draw_log_figure(input_for(log), writing_); });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(text.find("ornel.png"), std::string::npos) << text;
        EXPECT_FALSE(fs::exists("output_files"));
        EXPECT_TRUE(opened_.empty());
    }
}

TEST_F(FigureTest, TrackFailuresNameTheirCauseAndMakeNoFolder) {
    const las::LasLog log = four_curve_log();
    struct Case {
        std::function<void(FigureInput&)> change;
        std::string expected;  // the whole text, or a part of it
        bool whole;
    };
    for (const Case& c : std::vector<Case>{
             {[](FigureInput& in) { in.tracks[0].chan2 = "NOPE"; }, "NOPE", true},
             {[](FigureInput& in) { in.tracks[1].chan2 = "GONE"; }, "GONE", true},
             {[](FigureInput& in) { in.tracks[1].chan1 = "gone"; }, "gone", true},
             {[](FigureInput& in) { in.tracks[0].scale = "Linear"; }, "'Linear'", false},
             {[](FigureInput& in) { in.tracks[1].scale = "logit"; }, "'logit'", false},
             {[](FigureInput& in) { in.scales[1].axis_max = inf; }, "Track 2", false},
             {[](FigureInput& in) { in.user_depth_min = nan; }, "depth", false},
         }) {
        FigureInput input = input_for(log);
        c.change(input);
        const std::string text = failure_text([&] { draw_log_figure(input, writing_); });
        SCOPED_TRACE(text);
        if (c.whole) {
            EXPECT_EQ(text, c.expected);
        } else {
            EXPECT_NE(text.find(c.expected), std::string::npos);
        }
        EXPECT_FALSE(fs::exists("output_files"));
    }
    EXPECT_TRUE(opened_.empty());
}

TEST_F(FigureTest, ViewerFailureIsReportedAfterBothFilesAreWritten) {
    writing_.open_pdf = [](const std::string& path) { throw Failure("can't open " + path); };
    const las::LasLog log = four_curve_log();
    testing::internal::CaptureStdout();
    EXPECT_THROW(draw_log_figure(input_for(log), writing_), Failure);
    std::istringstream printed(testing::internal::GetCapturedStdout());
    std::string jpg, pdf;
    std::getline(printed, jpg);
    std::getline(printed, pdf);
    EXPECT_TRUE(fs::is_regular_file(jpg));
    EXPECT_TRUE(fs::is_regular_file(pdf));
}

// The desktop opener starts xdg-open with the path as one argument, never through a shell: a
// stand-in xdg-open records what it was given. Without one, opening fails.
TEST_F(FigureTest, DefaultOpenerHandsThePathToXdgOpenAsOneArgument) {
    const std::string saved_path = getenv("PATH") ? getenv("PATH") : "";
    fs::create_directory("bin");
    const fs::path record = work_dir_ / "opened.txt";
    {
        std::ofstream script("bin/xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << record.string() << ".part'\n"
               << "/bin/mv '" << record.string() << ".part' '" << record.string() << "'\n";
    }
    fs::permissions("bin/xdg-open", fs::perms::owner_all);
    const std::string awkward = (work_dir_ / "a b;$(touch hacked)'.pdf").string();
    setenv("PATH", (work_dir_ / "bin").c_str(), 1);
    set_pdf_opener(nullptr);
    open_pdf(awkward);
    for (int wait = 0; wait < 100 && !fs::exists(record); ++wait) usleep(50000);
    std::ifstream recorded(record);
    const std::string got((std::istreambuf_iterator<char>(recorded)), {});
    EXPECT_EQ(got, "1|" + awkward);
    EXPECT_FALSE(fs::exists("hacked"));

    fs::remove("bin/xdg-open");
    const std::string text = failure_text([&] { open_pdf(awkward); });
    EXPECT_NE(text.find(awkward), std::string::npos) << text;

    setenv("PATH", saved_path.c_str(), 1);
    set_pdf_opener([this](const std::string& path) { opened_.push_back(path); });
}

}  // namespace
