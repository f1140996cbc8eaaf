// Each program answers --help with its usage and does nothing else: no file
// is written, no window waits for a user.

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <string>
#include <vector>

namespace {

// The macro must expand to a comma-separated list of string literals, the paths of the programs to
// run.
const std::vector<std::string> kPrograms = {STAGORA_PROGRAMS};

class HelpOptionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(HelpOptionTest, AnswersWithItsUsageAndLeavesNothingBehind)
{
    const QString path = QString::fromStdString(GetParam());
    const QString name = QFileInfo(path).fileName();
    for (const char* option : {"--help", "-h"}) {
        // A new folder for each option, so a file left by --help cannot be blamed on -h.
        stagora::test::TempFolder cwd;
        QProcess program;
        program.setWorkingDirectory(QString::fromStdString(cwd.path()));
        program.start(path, {option});
        // Also fails when the program could not be started; the bound ends the wait for one that
        // stays open.
        ASSERT_TRUE(program.waitForFinished(60000)) << name.toStdString() << " " << option << " did not end";
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << name.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << name.toStdString() << " " << option;
        EXPECT_TRUE(out.startsWith("usage: " + name)) << name.toStdString() << " wrote: " << out.toStdString();
        // Hidden entries are asked for because the check would otherwise pass over dot files.
        EXPECT_TRUE(QDir(QString::fromStdString(cwd.path())).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << name.toStdString() << " " << option << " wrote a file";
    }
}

// Test names may hold only letters, digits and underscores and must differ, so a-b becomes a_b and
// would clash with a program already called a_b.
std::string ProgramName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = QFileInfo(QString::fromStdString(info.param)).fileName().toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, HelpOptionTest, ::testing::ValuesIn(kPrograms), ProgramName);

} // namespace
