// The platform report against a local HTTP server on the loopback address: the eight fields in
// their order, the record file that xmllint accepts whatever the key starts with, the week between
// two reports of one combination, the answers that count as success, plain HTTP only, and a report
// thread that its owner can delete while the server says nothing.
#include "editor/report/YPlatformReport.h"

#include "foundation/core/YException.h"
#include "foundation/time/YDateTime.h"
#include "streams/xml/YXmlItem.h"
#include "tests/support/YLocalHTTPServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

YDateTime ReportTime(const char* text)
{
    return YDateTime::Parse(text);
}

bool XmllintAccepts(const std::string& path)
{
    return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class YPlatformReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder =
            std::filesystem::temp_directory_path() / ("yk_report_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        Path = (Folder / "PlatformReport.xml").string();
        Fields.Host = "7 Studio Pro!";
        Fields.Format = 1;
        Fields.EditorMode = 2;
        Fields.Style = "Walnut";
        Fields.Machine = YPlatformReport::MakeMachineNumber("ABC");
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    YString FilePath() const { return YString(Path.c_str()); }
    void Answer(const std::string& body) const
    {
        Server.SetFile("none.reply",
                       "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    YString Address() const
    {
        static std::string url;
        url = Server.URL("/submitplatformreport.php");
        return YString(url.c_str());
    }

    std::filesystem::path Folder;
    std::string Path;
    YPlatformReport::Fields Fields;
    YLocalHTTPServer Server;
};

} // namespace

TEST_F(YPlatformReportTest, TheKeyJoinsTheFilteredHostAndTheSettings)
{
    struct Case
    {
        const char* host;
        int format, mode;
        const char* style;
        const char* key;
    };
    const Case cases[] = {
        {"Bitwig Studio", 1, 0, "Walnut", "BitwigStudio_1_1_0_Walnut"},
        {"7 Studio Pro!", 0, 2, "Base", "7StudioPro_0_1_2_Base"},
        {"#!?", 3, 1, "Walnut", "_3_1_1_Walnut"},
        {"", 2, 0, "Black Compact", "_2_1_0_Black Compact"},
    };
    for (const Case& c : cases)
    {
        YPlatformReport::Fields fields;
        fields.Host = c.host;
        fields.Format = c.format;
        fields.EditorMode = c.mode;
        fields.Style = c.style;
        EXPECT_EQ(YPlatformReport::MakeKey(fields).ToStdString(), c.key);
    }
    // The machine number is the digest's last four bytes: MD5("ABC") ends with 3525e932.
    EXPECT_EQ(YPlatformReport::MakeMachineNumber("ABC"), 0x3525E932u);
}

TEST_F(YPlatformReportTest, TheReportPostsItsEightFieldsAndKeepsAFileThatXmllintAccepts)
{
    ASSERT_TRUE(Server.Started());
    Answer("OK\r\n");
    ASSERT_TRUE(YPlatformReport::Send(Fields, FilePath(), Address(), ReportTime("2026-12-01 10:00:00")));
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Head.rfind("POST /submitplatformreport.php HTTP/1.0", 0), 0u) << requests[0].Head;
    EXPECT_EQ(requests[0].Body, "hw=" + std::to_string(0x3525E932u) +
                                    "&os=1&host=7StudioPro&sw=YKestrane&bit=1&interface=1&editormode=2&style=Walnut");
    // The key starts with a digit: it is an attribute value, never a name.
    EXPECT_TRUE(XmllintAccepts(Path)) << ReadWhole(Path);
    YXmlItem file;
    ASSERT_TRUE(file.LoadFromFile(FilePath()));
    EXPECT_EQ(file.GetName(), YString("PlatformReport"));
    ASSERT_EQ(file.GetSubItemCount(), 1);
    EXPECT_EQ(file.GetSubItemAt(0)->GetAttributeWithDefault("Key", "").ToStdString(), "7StudioPro_1_1_2_Walnut");
    EXPECT_EQ(file.GetSubItemAt(0)->GetAttributeWithDefault("Time", "").ToStdString(), "2026-12-01 10:00:00");

    // Another combination adds its own element; the file stays well-formed.
    YPlatformReport::Fields other = Fields;
    other.Style = "Base";
    ASSERT_TRUE(YPlatformReport::Send(other, FilePath(), Address(), ReportTime("2026-12-01 11:00:00")));
    EXPECT_TRUE(XmllintAccepts(Path)) << ReadWhole(Path);
    ASSERT_TRUE(file.LoadFromFile(FilePath()));
    EXPECT_EQ(file.GetSubItemCount(), 2);
}

TEST_F(YPlatformReportTest, ACombinationIsReportedAgainOnlyAfterAWeek)
{
    ASSERT_TRUE(Server.Started());
    Answer("OK");
    ASSERT_TRUE(YPlatformReport::Send(Fields, FilePath(), Address(), ReportTime("2026-12-01 10:00:00")));
    // Six days and 23 hours later: nothing is sent.
    EXPECT_FALSE(YPlatformReport::Send(Fields, FilePath(), Address(), ReportTime("2026-12-08 09:00:00")));
    EXPECT_EQ(Server.Requests().size(), 1u);
    // Exactly seven days later it is.
    EXPECT_TRUE(YPlatformReport::Send(Fields, FilePath(), Address(), ReportTime("2026-12-08 10:00:00")));
    EXPECT_EQ(Server.Requests().size(), 2u);
}

TEST_F(YPlatformReportTest, OnlyAnOKAnswerIsRecordedAndADamagedFileCountsAsEmpty)
{
    ASSERT_TRUE(Server.Started());
    struct Case
    {
        const char* body;
        bool recorded;
    };
    for (const Case& c : {Case{"ok\n", true}, Case{"OK then more\n", false}, Case{"", false}, Case{"NO\n", false}})
    {
        std::filesystem::remove(Path);
        Answer(c.body);
        bool sent = false;
        try
        {
            sent = YPlatformReport::Send(Fields, FilePath(), Address(), ReportTime("2026-12-01 10:00:00"));
        }
        catch (const YException&)
        {
        }
        EXPECT_EQ(sent, c.recorded) << c.body;
        EXPECT_EQ(std::filesystem::exists(Path), c.recorded) << c.body;
    }
    // A damaged file (the old form, whose attribute names could start with a digit) is replaced.
    {
        std::ofstream damaged(Path);
        damaged << "<PlatformReport 7Host_1_1_0_Walnut=\"2026-12-01 10:00:00\"/>";
    }
    ASSERT_FALSE(XmllintAccepts(Path));
    Answer("OK");
    EXPECT_TRUE(YPlatformReport::Send(Fields, FilePath(), Address(), ReportTime("2026-12-01 10:00:00")));
    EXPECT_TRUE(XmllintAccepts(Path));
}

TEST_F(YPlatformReportTest, OnlyPlainHTTPAddressesAreUsed)
{
    for (const char* address : {"https://127.0.0.1/submitplatformreport.php", "ftp://127.0.0.1/x", "http:///x"})
        EXPECT_THROW(YPlatformReport::Send(Fields, FilePath(), address, ReportTime("2026-12-01 10:00:00")), YException)
            << address;
    EXPECT_FALSE(std::filesystem::exists(Path));
}

TEST_F(YPlatformReportTest, TheThreadSendsAndItsOwnerCanDeleteItWhileTheServerIsSilent)
{
    ASSERT_TRUE(Server.Started());
    Answer("OK");
    {
        YPlatformReportThread thread(Fields, FilePath(), Address());
        thread.Start();
        ASSERT_TRUE(thread.Join());
        EXPECT_TRUE(thread.IsDone());
        EXPECT_TRUE(thread.WasSent());
    }
    EXPECT_TRUE(XmllintAccepts(Path));

    // A server that never answers: deleting the thread waits for the bounded request only.
    std::filesystem::remove(Path);
    static std::string silent;
    silent = Server.URL("/silent");
    auto thread = std::make_unique<YPlatformReportThread>(Fields, FilePath(), YString(silent.c_str()), 200);
    thread->Start();
    thread.reset();
    EXPECT_FALSE(std::filesystem::exists(Path));
}
