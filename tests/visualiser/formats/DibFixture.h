/*
 * Gives bitmap tests a common ground: each test starts with error reports on and prompts going to
 * a recording fake, load feeds a byte string through LoadStream, and messages returns the recorded
 * texts. TearDown unhooks the fake before it is destroyed with the fixture.
 */
#pragma once
// Bitmaps loaded from bytes with every box they show recorded.

#include "support/Fakes.h"
#include "visualiser/formats/Dib.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stagora::vis::test {

class DibFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDibPrompts(&prompts);
        SetDibErrorReports(true);
    }
    void TearDown() override { SetDibPrompts(nullptr); }

    static int load(CDib& dib, const std::string& bytes)
    {
        QByteArray data(bytes.data(), qsizetype(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        return dib.LoadStream(buffer);
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : prompts.log)
            texts.push_back(entry.text);
        return texts;
    }

    stagora::test::FakePrompts prompts;
};

} // namespace stagora::vis::test
