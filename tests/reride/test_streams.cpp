// Streams over the resource package (zip and directory forms) and plain files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>

#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/MemoryStream.h"
#include "reride/Package.h"
#include "support/TempDir.h"

using namespace reride;

namespace {

// The factor 7 is odd, so i * 7 alone would repeat after 256 bytes; the i / 251 term shifts the
// sequence by one every 251 bytes. Byte 0 is 0 and byte 256 is 1, so data read from a wrong offset
// shows up in a comparison.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

const std::vector<qmtest::ZipMember>& Members()
{
    // Built once and shared, so the bytes a test expects are the same ones SetUp stored. The
    // directory form uses name and bytes and ignores the flag.
    static const std::vector<qmtest::ZipMember> members = {
        {"hello.txt", "hello, package", true},
        {"dir/pattern.bin", Pattern(5000), false},
        {"dir/deep/packed.bin", Pattern(70000), true},
    };
    return members;
}

// An Exception becomes its message; any other exception type escapes and fails the test. The
// fallback text contains none of the fragments the tests look for, so a call that does not throw
// fails its check too.
std::string ExceptionMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.GetMessage();
    }
    return "(no exception)";
}

// Runs every case against the zip archive and the development directory.
class PackageStreams : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The parameter picks the form: true writes one archive, false writes a directory that is
        // itself named res.pak. Both end at the same path, so the tests need no branch.
        if (GetParam()) {
            ASSERT_TRUE(qmtest::WriteZip(dir_.Path() + "/res.pak", Members()));
        } else {
            for (const auto& member : Members())
                dir_.Write("res.pak/" + member.name, member.bytes);
        }
        Package::SetLocation(dir_.Path() + "/res.pak");
    }
    void TearDown() override
    {
        // Location and base path are static settings that outlast the fixture, so both are put
        // back here or a later test would run with this one's directory.
        Package::SetLocation("");
        FileStream::SetBasePath("");
    }
    qmtest::TempDir dir_;
};

TEST_P(PackageStreams, MembersReadWhole)
{
    for (const auto& member : Members()) {
        MemoryStream stream(("res.pak/" + member.name).c_str());
        ASSERT_EQ(stream.GetSize(), member.bytes.size()) << member.name;
        EXPECT_EQ(0, std::memcmp(stream.GetData(), member.bytes.data(), member.bytes.size())) << member.name;
    }
}

TEST_P(PackageStreams, SeekAndReadPastTheEnd)
{
    FileStream stream("res.pak/dir/pattern.bin", kFileRead);
    const std::string expected = Pattern(5000);
    char buffer[100];
    ASSERT_TRUE(stream.Seek(4950, kSeekSet));
    EXPECT_EQ(50u, stream.Read(buffer, sizeof buffer)); // only what is left
    EXPECT_EQ(0, std::memcmp(buffer, expected.data() + 4950, 50));
    EXPECT_TRUE(stream.IsEOS());
    EXPECT_EQ(0u, stream.Read(buffer, sizeof buffer));

    EXPECT_TRUE(stream.Seek(-10, kSeekEnd));
    EXPECT_EQ(4990u, stream.GetOffset());
    EXPECT_TRUE(stream.Seek(-90, kSeekCurrent));
    EXPECT_EQ(4900u, stream.GetOffset());
    // A clamped seek returns false yet still moves the offset, so a false result does not mean the
    // old position was kept: here it goes from 4900 to 5000.
    EXPECT_FALSE(stream.Seek(10, kSeekEnd)); // clamped to the end
    EXPECT_EQ(5000u, stream.GetOffset());
    EXPECT_FALSE(stream.Seek(-1, kSeekSet)); // clamped to the start
    EXPECT_EQ(0u, stream.GetOffset());
    EXPECT_EQ(0u, stream.Write("x", 1));     // members are read-only
}

TEST_P(PackageStreams, BadNamesNameThemselves)
{
    // The message has to hold the name as the caller wrote it, with any .. parts left in. The last
    // name in the list has no member part at all.
    for (const char* name : {"res.pak/missing.png", "res.pak/../escape.txt", "res.pak/dir/../../x", "res.pak/"}) {
        const std::string message = ExceptionMessage([&] { FileStream stream(name, kFileRead); });
        EXPECT_NE(message.find(name), std::string::npos) << message;
    }
    EXPECT_NE(ExceptionMessage([] { FileStream stream("res.pak/hello.txt", kFileWrite); }).find("cannot be written"),
              std::string::npos);
    EXPECT_TRUE(Package::Exists("res.pak/hello.txt"));
    EXPECT_FALSE(Package::Exists("res.pak/nothing"));
}

TEST_P(PackageStreams, BasePathAppliesToRelativeNamesOnly)
{
    dir_.Write("plain/note.txt", "plain text");
    FileStream::SetBasePath((dir_.Path() + "/plain").c_str());
    EXPECT_EQ(10u, FileStream("note.txt", kFileRead).GetSize());
    EXPECT_EQ(14u, FileStream("res.pak/hello.txt", kFileRead).GetSize()); // package names ignore it

    // A base path inside the package makes short names members.
    FileStream::SetBasePath("res.pak/dir");
    // These resolve to res.pak/dir/pattern.bin and res.pak/dir/deep/packed.bin, and MemoryStream
    // follows the base path set on FileStream.
    EXPECT_EQ(5000u, FileStream("pattern.bin", kFileRead).GetSize());
    EXPECT_EQ(70000u, MemoryStream("deep/packed.bin").GetSize());
}

INSTANTIATE_TEST_SUITE_P(ZipAndDirectory, PackageStreams, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Zip" : "Directory"; });

TEST(PackageArchive, DamagedArchivesAreErrorsNamingTheMember)
{
    qmtest::TempDir dir;
    const std::string good = dir.Path() + "/good.pak";
    ASSERT_TRUE(qmtest::WriteZip(good, {{"a.txt", std::string(4000, 'a') + Pattern(4000), true}}));
    std::string bytes = qmtest::ReadFileText(good);

    struct Case {
        const char* what;
        std::string bytes;
    };
    // A local header is 30 bytes and the name a.txt adds 5, so with no extra field the data starts
    // at byte 35 and byte 60 lies 25 bytes into it. The archive's directory stays intact, which
    // leaves the damage to be found while the member is read.
    std::string flipped = bytes;
    flipped[60] ^= 0x55; // inside the deflated data: the checksum no longer matches
    const std::vector<Case> cases = {
        {"garbage", "this is not a zip archive at all, just text"},
        {"truncated", bytes.substr(0, bytes.size() - 30)},
        {"half", bytes.substr(0, bytes.size() / 2)},
        {"damaged data", flipped},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // SetLocation runs outside ExceptionMessage, so it must accept a damaged archive without
        // throwing; the error is expected when the stream is opened.
        Package::SetLocation(dir.Write(std::string("bad-") + c.what, c.bytes));
        const std::string message = ExceptionMessage([] { MemoryStream stream("res.pak/a.txt"); });
        EXPECT_NE(message.find("res.pak/a.txt"), std::string::npos) << c.what << ": " << message;
    }
    Package::SetLocation(dir.Path() + "/nowhere.pak");
    EXPECT_NE(ExceptionMessage([] { MemoryStream stream("res.pak/a.txt"); }).find("nowhere.pak"), std::string::npos);
    Package::SetLocation("");
}

TEST(FileStreams, WriteThenReadPlainFile)
{
    qmtest::TempDir dir;
    const std::string path = dir.Path() + "/out.bin";
    {
        FileStream out(path.c_str(), kFileWrite);
        EXPECT_EQ(5u, out.Write("abcde", 5));
        EXPECT_EQ(5u, out.GetSize());
        char buffer[4];
        EXPECT_EQ(0u, out.Read(buffer, 4)); // write-only
    }
    FileStream in(path.c_str(), kFileRead);
    // Zero-filled and larger than the five bytes read, which leaves a terminator for the string
    // comparison.
    char buffer[8] = {};
    EXPECT_EQ(5u, in.Read(buffer, sizeof buffer));
    EXPECT_STREQ("abcde", buffer);
    EXPECT_TRUE(in.IsEOS());

    const std::string missing = dir.Path() + "/missing.bin";
    EXPECT_NE(ExceptionMessage([&] { FileStream s(missing.c_str(), kFileRead); }).find(missing), std::string::npos);
    EXPECT_NE(ExceptionMessage([&] { FileStream s(dir.Path().c_str(), kFileRead); }).find("directory"),
              std::string::npos);
    EXPECT_NE(ExceptionMessage([&] { FileStream s(path.c_str(), 7); }).find("mode"), std::string::npos);
}

TEST(MemoryStreams, AppendingATerminatorGrowsTheStream)
{
    MemoryStream stream("<a/>", 4);
    // The source holds four bytes with no terminator. The zero has to land behind them, since a
    // write at an earlier offset replaces bytes instead of growing the stream.
    ASSERT_TRUE(stream.Seek(0, kSeekEnd));
    const char zero = 0;
    EXPECT_EQ(1u, stream.Write(&zero, 1));
    EXPECT_EQ(5u, stream.GetSize());
    EXPECT_STREQ("<a/>", reinterpret_cast<const char*>(stream.GetData()));

    MemoryStream empty;
    EXPECT_TRUE(empty.IsEOS());
    EXPECT_EQ(3u, empty.Write("xyz", 3));
    EXPECT_TRUE(empty.Seek(1, kSeekSet));
    EXPECT_EQ(2u, empty.Write("QR", 2)); // overwrites in place
    EXPECT_EQ(3u, empty.GetSize());
    EXPECT_EQ(0, std::memcmp(empty.GetData(), "xQR", 3));
    EXPECT_FALSE(empty.Seek(1, 9)); // unknown mode
}

} // namespace
