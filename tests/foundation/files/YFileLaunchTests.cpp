/*
 * Tests YFile::Execute, OpenURL, MakeMailURL and ExecuteMail by running small shell scripts from a
 * test folder's "bin", which YScopedEnvironment puts on PATH. Each script writes its arguments
 * into a ".out" file. For starts that do not wait, the script then opens a FIFO for writing, which
 * blocks until WaitForOutput opens it for reading. Once the script closes it, the output file is
 * complete, so the test never sleeps or polls.
 */
#include "foundation/files/YFile.h"

#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace
{

namespace fs = std::filesystem;

// Writes an executable script that records its arguments, one a line, into the file "<name>.out".
// An announcing recorder then opens the FIFO "<name>.done", which WaitForOutput reads: the test
// waits for the program's own signal, not for a time.
void WriteRecorder(const YTestFolder& folder, const std::string& name, const std::string& extra = "",
                   bool announces = false)
{
    // here is an opening-quoted path prefix in the script's own folder; each use adds a suffix and
    // the closing quote.
    const std::string here = "\"$(dirname \"$0\")/" + name;
    // printf puts each argument on its own line, so an empty argument shows as an empty line, and
    // the whole loop's output is redirected once into ".out".
    std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + here + ".out\"\n";
    if (announces)
        script += ": > " + here + ".done\"\n";
    folder.WriteFile("bin/" + name, script + extra);
    // owner_all makes the script executable.
    fs::permissions(folder.Native("bin/" + name), fs::perms::owner_all);
    if (announces)
    {
        // The FIFO exists only for announcing recorders; ASSERT_EQ returns from this void function
        // when mkfifo fails.
        ASSERT_EQ(::mkfifo(folder.Native("bin/" + name + ".done").c_str(), 0600), 0);
    }
}

// The output of the next run of an announcing recorder, once that run has written it (programs
// started without waiting finish on their own).
std::string WaitForOutput(const YTestFolder& folder, const std::string& name)
{
    // Opening for reading blocks until a run of the recorder opens the FIFO for writing; the open
    // fails only when no FIFO exists.
    const int done = ::open(folder.Native("bin/" + name + ".done").c_str(), O_RDONLY);
    if (done < 0)
        return std::string();
    char byte;
    // read returns 0 once the script has closed its end, by which point its ".out" redirect has
    // already finished.
    while (::read(done, &byte, 1) > 0)
    {
    }
    ::close(done);
    return folder.ReadFile("bin/" + name + ".out");
}

// Spaces, shell syntax, quotes, an empty argument and UTF-8 must all arrive unchanged. The
// script's exit code 3 comes back as a wait status, and no "injected" file appears in either
// folder, which shows that no shell expanded the arguments.
TEST(YFileExecute, PassesArgumentsWithoutAShell)
{
    YTestFolder folder;
    WriteRecorder(folder, "record", "exit 3\n");
    YStringList arguments;
    arguments.Add("two words");
    arguments.Add("$(touch injected); `id`");
    arguments.Add("it's \"quoted\"");
    arguments.Add("");
    YString unicode;
    unicode.SetUTF8("caf\xC3\xA9");
    arguments.Add(unicode);

    const int status = YFile::Execute(folder.Path("bin/record"), &arguments, "", true);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(folder.ReadFile("bin/record.out"),
              "two words\n$(touch injected); `id`\nit's \"quoted\"\n\ncaf\xC3\xA9\n");
    EXPECT_FALSE(folder.Exists("injected"));
    EXPECT_FALSE(folder.Exists("bin/injected"));
}

// A bare name is found through PATH, and the program runs in the given working folder; pwd's
// output is compared with that folder's canonical path.
TEST(YFileExecute, SearchesThePathAndUsesTheWorkingFolder)
{
    YTestFolder folder;
    folder.WriteFile("bin/where", "#!/bin/sh\npwd > \"$(dirname \"$0\")/where.out\"\n");
    fs::permissions(folder.Native("bin/where"), fs::perms::owner_all);
    folder.MakeFolder("work");
    YScopedEnvironment path("PATH", folder.Native("bin") + ":/usr/bin:/bin");

    EXPECT_EQ(YFile::Execute("where", nullptr, folder.Path("work"), true), 0);
    EXPECT_EQ(folder.ReadFile("bin/where.out"), fs::canonical(folder.Native("work")).string() + "\n");
}

// A missing program throws the same message whether or not Execute waits, and a missing working
// folder throws too.
TEST(YFileExecute, AProgramThatCannotStartThrows)
{
    YTestFolder folder;
    YScopedEnvironment path("PATH", folder.Native("bin"));
    for (bool wait : {true, false})
    {
        try
        {
            YFile::Execute("no-such-program", nullptr, "", wait);
            ADD_FAILURE();
        }
        catch (const YException& e)
        {
            EXPECT_EQ(e.GetMessage(), "Could not execute file \"no-such-program\".");
        }
    }
    WriteRecorder(folder, "record");
    EXPECT_THROW(YFile::Execute(folder.Path("bin/record"), nullptr, folder.Path("missing"), true), YException);
}

// Without waiting, Execute returns 0 and the output is read after the script's FIFO signal.
TEST(YFileExecute, StartsWithoutWaiting)
{
    YTestFolder folder;
    WriteRecorder(folder, "record", "", true);
    YStringList arguments;
    arguments.Add("later");
    EXPECT_EQ(YFile::Execute(folder.Path("bin/record"), &arguments, "", false), 0);
    EXPECT_EQ(WaitForOutput(folder, "record"), "later\n");
}

TEST(YFileOpenURL, HandsTheAddressToTheDesktop)
{
    YTestFolder folder;
    WriteRecorder(folder, "xdg-open", "", true);
    YScopedEnvironment path("PATH", folder.Native("bin") + ":/usr/bin:/bin");

    // The empty address starts nothing; otherwise the first wait would receive an empty line
    // instead of this address.
    YFile::OpenURL("");
    YFile::OpenURL("https://example.org/a?b=c&d=e f");
    EXPECT_EQ(WaitForOutput(folder, "xdg-open"), "https://example.org/a?b=c&d=e f\n");

    // Removing the old output makes sure the next comparison reads what the new run wrote.
    fs::remove(folder.Native("bin/xdg-open.out"));
    // A local path becomes a file URL in which a space is encoded as %20 and a percent sign as
    // %25.
    YFile::OpenURL("/tmp/My Presets/100%.xml");
    EXPECT_EQ(WaitForOutput(folder, "xdg-open"), "file:///tmp/My%20Presets/100%25.xml\n");
}

// With no opener on PATH, neither call may throw.
TEST(YFileOpenURL, AMissingOpenerIsIgnored)
{
    YTestFolder folder;
    YScopedEnvironment path("PATH", folder.Native("bin"));
    YFile::OpenURL("https://example.org/");
    YFile::ExecuteMail("someone@example.org", "Hello");
}

// An empty subject adds no query. The subject is percent-encoded as UTF-8 bytes. In the address,
// '?' and '=' are encoded so they cannot start extra fields, while '@' stays as it is.
TEST(YFileExecuteMail, AddressAndSubjectArePercentEncoded)
{
    struct Case
    {
        const char* address;
        const char* subject;
        const char* expected;
    } cases[] = {
        {"someone@example.org", "", "mailto:someone@example.org"},
        {"someone@example.org", "Preset & question?", "mailto:someone@example.org?subject=Preset%20%26%20question%3F"},
        {"a@b.org?cc=evil@x.org", "x", "mailto:a@b.org%3Fcc%3Devil@x.org?subject=x"},
        {"me@example.org", "caf\xC3\xA9 #1", "mailto:me@example.org?subject=caf%C3%A9%20%231"},
    };
    for (const Case& c : cases)
    {
        YString subject;
        subject.SetUTF8(c.subject);
        EXPECT_EQ(YFile::MakeMailURL(c.address, subject), c.expected) << c.address;
    }
}

TEST(YFileExecuteMail, StartsTheMailProgram)
{
    YTestFolder folder;
    WriteRecorder(folder, "xdg-email", "", true);
    YScopedEnvironment path("PATH", folder.Native("bin") + ":/usr/bin:/bin");
    YFile::ExecuteMail("support@example.org", "Hi there");
    EXPECT_EQ(WaitForOutput(folder, "xdg-email"), "mailto:support@example.org?subject=Hi%20there\n");
}

} // namespace
