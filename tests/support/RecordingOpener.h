#pragma once
// A shell opener for tests: records each address it is asked to open (fully
// encoded) and opens nothing.
#include "platform/system/Environment.h"

#include <QStringList>
#include <QUrl>

namespace kt7::test {

class RecordingOpener : public ShellOpener {
public:
    bool open(const QUrl& url) override
    {
        opened << url.toString(QUrl::FullyEncoded);
        return true;
    }
    QStringList opened;
};

} // namespace kt7::test
