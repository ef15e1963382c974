// How the batch tool treats the files it reads and writes: FIFOs and devices, outputs that are
// inputs, failed runs, empty and long names, read-only targets and interrupted runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli_runner.h"
#include "document/whole_file.h"

namespace larkspur::testing {
namespace {

namespace fs = std::filesystem;

// Runs the command-line program on files in a temporary folder and checks the exit code, the error
// text and what is left on disk. The fixture fills the folder with a parameter file, a recording
// and a configuration; a test adds the awkward file it needs, runs commands and reads the folder
// again. In these tests exit code 1 goes with a file that cannot be read or written, and 2 with
// arguments refused for the names they give. Checks on leftovers rely on staged outputs being
// hidden files beside their targets.
const std::string kExamples = LARKSPUR_EXAMPLES;
const std::string kRecording = std::string(LARKSPUR_TEST_DATA) + "/audio/pcm16_mono_1234ms.wav";
// Serves as owner, as group and as the user id of runs started by root, because root passes
// permission checks that the tests need to fail.
constexpr int kNobody = 65534;

class FileSafetyTest : public ::testing::Test {
  protected:
    // Each test starts with exactly three names: c.cfg, in.kpf and rec.wav. Tests that compare the
    // whole folder or count its names depend on this, so a file added here changes their expected
    // values. A failed assertion here keeps the test body from running.
    void SetUp() override {
        fs::copy_file(kExamples + "/vowel_a.kpf", File("in.kpf"));
        fs::copy_file(kRecording, File("rec.wav"));
        ASSERT_EQ(RunCli({"config", "init", File("c.cfg")}).exitCode, 0);
    }
    std::string File(const std::string& name) const { return dir_.File(name); }
    std::string Read(const std::string& name) const { return ReadWholeFile(File(name)); }
    void Put(const std::string& name, const std::string& text) const {
        WriteBufferToFile(File(name), text);
    }
    // Every name in the folder, hidden ones included.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no defined order; sorting lets a test compare the result with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Looks for a staged output by its prefix: for t.kpf, a name such as ".t.kpf.1" matches and
    // "t.kpf" itself does not. A change to how temporaries are named would make the checks for
    // absence pass without testing anything. A temporary name that cuts the target short is not
    // found either.
    bool HasTemporary(const std::string& target) const {
        for (const std::string& name : Names()) {
            if (name.rfind("." + target + ".", 0) == 0) return true;
        }
        return false;
    }

    TempFolder dir_;
};

TEST_F(FileSafetyTest, FifoInputsAreRefusedWithoutWaitingForAWriter) {
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. A command that opened it before checking its type would hang until the 20 s
    // timeout instead of giving the expected message.
    ASSERT_EQ(::mkfifo(File("p.kpf").c_str(), 0644), 0);
    const std::vector<std::vector<std::string>> runs = {
        {"info", File("p.kpf")},
        {"synth", File("p.kpf"), "-o", File("out.wav")},
        {"analyze", File("p.kpf"), "--pitch", File("out.tsv")},
        {"edit", File("p.kpf"), "-o", File("out.kpf")},
        {"trace", File("p.kpf"), "-o", File("out.kpf")},
        {"convert", File("p.kpf"), "-o", File("out.kpf")},
        {"config", "show", File("p.kpf")},
        {"info", File("in.kpf"), "--config", File("p.kpf")},
        {"synth", "--new", "-o", File("out.wav"), "--config", File("p.kpf")},
    };
    for (const auto& args : runs) {
        const CliResult result = RunCli(args, {.timeoutSeconds = 20});
        EXPECT_EQ(result.exitCode, 1) << args[0] << " " << args[1] << ": " << result.err;
        EXPECT_NE(result.err.find(File("p.kpf") + ": cannot open: is not a regular file"),
                  std::string::npos)
            << result.err;
    }
    EXPECT_FALSE(fs::exists(File("out.wav")));
    EXPECT_FALSE(fs::exists(File("out.kpf")));
}

TEST_F(FileSafetyTest, AnExistingFifoOutputIsWrittenIntoAndStaysAFifo) {
    // Makes the reference: the same synthesis written to an ordinary file, compared below with the
    // bytes that came through the FIFO.
    ASSERT_EQ(RunCli({"synth", File("in.kpf"), "-o", File("plain.wav")}).exitCode, 0);
    ASSERT_EQ(::mkfifo(File("out.wav").c_str(), 0644), 0);
    std::string received;
    // The reader never blocks: it stops at the end of what was written, or after 20 s when
    // nothing comes (as when the FIFO was replaced by a file).
    std::thread reader([&] {
        // With O_NONBLOCK, opening the read end succeeds at once even though no writer has come
        // yet.
        const int fd = ::open(File("out.wav").c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        char chunk[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got > 0) {
                received.append(chunk, static_cast<std::size_t>(got));
            } else if (got == 0 && !received.empty()) {
                break;  // the writer has closed its end
            } else {
                // Reached both before the writer comes (0) and while it has the FIFO open but
                // empty (-1).
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        ::close(fd);
    });
    const CliResult result =
        RunCli({"synth", File("in.kpf"), "-o", File("out.wav")}, {.timeoutSeconds = 20});
    // The thread appends to `received`, so it must have ended before the comparison below reads
    // the string.
    reader.join();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // A FIFO cannot seek, so equal bytes also show that the header is right as first written, with
    // no later correction.
    EXPECT_EQ(received, Read("plain.wav"));
    EXPECT_TRUE(fs::is_fifo(File("out.wav")));
    EXPECT_FALSE(HasTemporary("out.wav"));
}

TEST_F(FileSafetyTest, AnExistingDeviceOutputIsWrittenIntoAndStaysADevice) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    // The node is made inside the test's own folder, so a run that replaced it would not touch the
    // system's device. Even root can be denied this, as in a restricted container, hence a skip
    // and not a failure.
    if (::mknod(File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "device nodes cannot be made here";
    }
    // The analyze run sends two outputs to one device and must succeed, whereas two outputs to one
    // regular file are refused in the next test. The first list spells out its type because the
    // loop deduces the element type from it; bare braces give none.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"synth", File("in.kpf"), "-o", File("null")},
          {"edit", File("in.kpf"), "-o", File("null"), "--length", "300"},
          {"analyze", File("rec.wav"), "--pitch", File("null"), "--formants", File("null")}}) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
        EXPECT_TRUE(fs::is_character_file(File("null"))) << args[0];
    }
    EXPECT_FALSE(HasTemporary("null"));
}

TEST_F(FileSafetyTest, OutputsThatAreInputsTheConfigurationOrEachOtherAreRefused) {
    // A hard link has a path of its own and no link to resolve, so comparing path text cannot show
    // that hard.wav and rec.wav are one file; their identity in the file system has to be
    // compared.
    ASSERT_EQ(::link(File("rec.wav").c_str(), File("hard.wav").c_str()), 0);
    fs::create_symlink(File("in.kpf"), File("link.kpf"));
    Put("p.tsv", "old p");
    Put("x.kpf", "old x");
    // The clashes cover the same path, a hard link, a symbolic link, and another spelling of a
    // path ("/./p.tsv"). Each plan needs at least four words, since the failure messages below
    // print args[3].
    const std::vector<std::vector<std::string>> plans = {
        {"analyze", File("rec.wav"), "--pitch", File("rec.wav")},
        {"analyze", File("rec.wav"), "--pitch", File("hard.wav")},
        {"analyze", File("rec.wav"), "--pitch", File("p.tsv"), "--formants", File("p.tsv")},
        {"analyze", File("rec.wav"), "--pitch", File("p.tsv"), "--spectrogram",
         dir_.path() + "/./p.tsv"},
        {"analyze", File("rec.wav"), "--pitch", File("c.cfg"), "--config", File("c.cfg")},
        {"trace", File("rec.wav"), "-o", File("rec.wav")},
        {"edit", File("rec.wav"), "-o", File("rec.wav")},
        {"edit", File("in.kpf"), "-o", File("x.kpf"), "--wav", File("in.kpf")},
        {"edit", File("in.kpf"), "-o", File("x.kpf"), "--wav", File("x.kpf")},
        {"edit", File("in.kpf"), "-o", File("link.kpf")},
        {"convert", File("in.kpf"), "-o", File("in.kpf")},
        {"convert", File("in.kpf"), "-o", File("c.cfg"), "--config", File("c.cfg")},
        {"synth", "--new", "-o", File("c.cfg"), "--config", File("c.cfg")},
        {"config", "init", File("c.cfg"), "--force", "--config", File("c.cfg")},
        {"check", File("in.kpf"), "--tsv", File("in.kpf")},
        {"check", File("in.kpf"), "--tsv", File("link.kpf")},
        {"check", File("in.kpf"), "--tsv", File("c.cfg"), "--config", File("c.cfg")},
    };
    // Taken once before the loop and compared after each plan, so the first failure names the
    // command that did the damage.
    const std::vector<std::string> before = {Read("rec.wav"), Read("in.kpf"), Read("c.cfg"),
                                             Read("p.tsv"), Read("x.kpf")};
    for (const auto& args : plans) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, 2) << args[0] << " " << args[3] << ": " << result.err;
        EXPECT_NE(result.err.find("would"), std::string::npos) << result.err;
        const std::vector<std::string> after = {Read("rec.wav"), Read("in.kpf"), Read("c.cfg"),
                                                Read("p.tsv"), Read("x.kpf")};
        EXPECT_EQ(after, before) << args[0] << " " << args[3];
    }
    // Contents alone would not show a link replaced by a regular file with the same bytes.
    EXPECT_TRUE(fs::is_symlink(File("link.kpf")));
}

TEST_F(FileSafetyTest, AFailedRunReplacesNoneOfItsOutputs) {
    Put("t.kpf", "old table");
    Put("s.tsv", "old spectrogram");
    const std::string missing = File("no/such/folder/x");
    // One output can be written and the other lies in a folder that does not exist. The old table
    // survives only if no target is replaced until all outputs have been prepared.
    CliResult result = RunCli({"edit", File("in.kpf"), "-o", File("t.kpf"), "--wav", missing});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(Read("t.kpf"), "old table");
    result =
        RunCli({"analyze", File("rec.wav"), "--spectrogram", File("s.tsv"), "--pitch", missing});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(Read("s.tsv"), "old spectrogram");
    // The exact list shows that neither failed run left a temporary file or a new output behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.cfg", "in.kpf", "rec.wav", "s.tsv", "t.kpf"}));

    // When every output can be written, all of them are.
    result = RunCli({"edit", File("in.kpf"), "-o", File("t.kpf"), "--wav", File("t.wav")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // An edit with no changes gives back the input byte for byte, so in.kpf serves as the expected
    // table.
    EXPECT_EQ(Read("t.kpf"), Read("in.kpf"));
    EXPECT_EQ(Read("t.wav").substr(0, 4), "RIFF");
}

TEST_F(FileSafetyTest, EmptyFileNamesAreRefused) {
    // A real synthesis is put at out.wav first, so that the check after the loop can tell an
    // untouched file from one rewritten or emptied by a refused run.
    ASSERT_EQ(RunCli({"synth", File("in.kpf"), "-o", File("out.wav")}).exitCode, 0);
    const std::string synthesis = Read("out.wav");
    fs::create_directory(File("d"));
    // The second synth run pairs a valid input with an empty one. Folder d must stay empty, so the
    // names have to be checked before the valid input is processed.
    const std::vector<std::vector<std::string>> runs = {
        {"synth", "", "-o", File("out.wav")},
        {"synth", File("in.kpf"), "", "-o", File("d")},
        {"synth", File("in.kpf"), "-o", ""},
        {"synth", File("in.kpf"), "-o", File("out.wav"), "--config", ""},
        {"info", ""},
        {"analyze", File("rec.wav"), "--pitch", File("p.tsv"), "--formants", ""},
        {"edit", File("in.kpf"), "-o", File("e.kpf"), "--wav", ""},
        {"convert", "", "-o", File("e.kpf")},
        {"trace", File("rec.wav"), "-o", ""},
        {"config", "init", ""},
        {"config", "show", ""},
    };
    for (const auto& args : runs) {
        const CliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, 2) << args[0] << ": " << result.err;
    }
    EXPECT_EQ(Read("out.wav"), synthesis);
    EXPECT_TRUE(fs::is_empty(File("d")));
    EXPECT_FALSE(fs::exists(File("p.tsv")));
    EXPECT_FALSE(fs::exists(File("e.kpf")));
}

// Replacing a file by renaming another over it needs write permission on the folder, not on the
// file. A tool that stages and renames would therefore overwrite a read-only file here unless it
// checked the file itself.
TEST_F(FileSafetyTest, ATargetTheUserMayNotWriteIsNotReplaced) {
    const bool root = ::geteuid() == 0;
    const int user = root ? kNobody : -1;
    // The folder is the user's own, so only the file's own permissions stand in the way.
    if (root) {
        ASSERT_EQ(::chown(dir_.path().c_str(), kNobody, kNobody), 0);
    }
    Put("ro.wav", "x\n");
    Put("ro.kpf", "x\n");
    ASSERT_EQ(::chmod(File("ro.wav").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(File("ro.kpf").c_str(), 0444), 0);
    if (root) {
        // Under root this gives two cases: ro.wav is the user's own file with a read-only mode,
        // while ro.kpf still belongs to root.
        ASSERT_EQ(::chown(File("ro.wav").c_str(), kNobody, kNobody), 0);
    }
    // The run's user must be able to read the input; otherwise its own "Permission denied" could
    // be mistaken for the refusal of the target.
    ASSERT_EQ(::chmod(File("in.kpf").c_str(), 0644), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"synth", "--new", "-o", File("ro.wav")},
          {"edit", File("in.kpf"), "-o", File("ro.kpf")},
          {"edit", File("in.kpf"), "-o", File("ok.kpf"), "--wav", File("ro.wav")},
          {"config", "init", File("ro.wav"), "--force"}}) {
        const CliResult result = RunCli(args, {.userId = user});
        EXPECT_EQ(result.exitCode, 1) << args[0] << ": " << result.err;
        EXPECT_NE(result.err.find("Permission denied"), std::string::npos) << result.err;
    }
    EXPECT_EQ(Read("ro.wav"), "x\n");
    EXPECT_EQ(Read("ro.kpf"), "x\n");
    EXPECT_FALSE(fs::exists(File("ok.kpf")));
    // A file the user may write is replaced as usual.
    Put("rw.wav", "x\n");
    if (root) {
        ASSERT_EQ(::chown(File("rw.wav").c_str(), kNobody, kNobody), 0);
    }
    const CliResult result = RunCli({"synth", "--new", "-o", File("rw.wav")}, {.userId = user});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Read("rw.wav").substr(0, 4), "RIFF");
}

// A folder that exists but in which the user may make no file is named with the system's
// reason, before any work is done, and nothing is written.
TEST_F(FileSafetyTest, AFolderThatCannotBeWrittenIsNamedWithTheReason) {
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(dir_.path().c_str(), kNobody, kNobody), 0);  // so it can look inside
    }
    const std::string folder = File("locked");
    fs::create_directory(folder);
    // Mode 0555 lets the user enter and list the folder but not create anything in it. This also
    // binds the owner, so the test works without root.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const CliResult result = RunCli({"continuum", kExamples + "/continuum_ba.kpf",
                                     kExamples + "/continuum_da.kpf", "--steps", "3", "-o", folder},
                                    {.userId = root ? kNobody : -1});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find(folder + " cannot be written: Permission denied"), std::string::npos)
        << result.err;
    // An ordinary user cannot delete entries from a folder without write permission, so the mode
    // is put back before the fixture is torn down. The expectations above do not stop the test, so
    // this line is reached even when they fail.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(FileSafetyTest, NamesUpToTheFolderLimitCanBeWritten) {
    // 249 to 255 bytes: the temporary name must not grow past the limit. The last one is made of
    // two-byte characters, which a shortened temporary name must not cut in half.
    std::vector<std::string> names;
    // The lengths include the four bytes of ".wav": 249 is 245 letters and the extension.
    for (std::size_t length : {249u, 252u, 255u})
        names.push_back(std::string(length - 4, 'n') + ".wav");
    std::string wide;
    while (wide.size() + 2 <= 251) wide += "\xc3\xa9";  // é
    names.push_back(wide + ".wav");
    for (const std::string& name : names) {
        const CliResult result = RunCli({"synth", File("in.kpf"), "-o", File(name)});
        EXPECT_EQ(result.exitCode, 0) << name.size() << ": " << result.err;
        EXPECT_EQ(Read(name).substr(0, 4), "RIFF") << name.size();
        // Swapping one four-byte extension for another keeps the length, so tables are tested at
        // the same limits as sound files.
        const std::string table = name.substr(0, name.size() - 4) + ".kpf";
        EXPECT_EQ(RunCli({"convert", File("in.kpf"), "-o", File(table)}).exitCode, 0);
        EXPECT_EQ(Read(table), Read("in.kpf"));
    }
    // Three files from SetUp plus a sound file and a table for each of the four names makes 11.
    // Hidden names are counted, so a leftover temporary of whatever name would raise the number.
    EXPECT_EQ(Names().size(), 3 + 2 * names.size()) << "no temporary file is left";
}

TEST_F(FileSafetyTest, AnInterruptedRunRemovesItsTemporaryFile) {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        // The table is staged beside t.kpf; the run then waits to open the FIFO for the
        // synthesis, which no one reads: it is interrupted there.
        ASSERT_EQ(::mkfifo(File("fifo.wav").c_str(), 0644), 0);
        RunningCli run({"edit", File("in.kpf"), "-o", File("t.kpf"), "--wav", File("fifo.wav")},
                       {.timeoutSeconds = 20});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits for the staged table to appear, because a signal sent earlier would find nothing
        // to clean up and the test would prove nothing.
        while (!HasTemporary("t.kpf") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(HasTemporary("t.kpf")) << "the run never staged its table";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // now waiting on the FIFO
        ASSERT_EQ(::kill(run.pid(), signalNumber), 0);
        run.Wait();
        // The process must end by the signal itself and not by an ordinary exit, so that its
        // caller can tell it was interrupted.
        EXPECT_EQ(run.signalled(), signalNumber);
        EXPECT_EQ(Names(), (std::vector<std::string>{"c.cfg", "fifo.wav", "in.kpf", "rec.wav"}))
            << "signal " << signalNumber;
        // The next round calls mkfifo with the same name, which fails if the FIFO is still there.
        fs::remove(File("fifo.wav"));
    }
}

}  // namespace
}  // namespace larkspur::testing
