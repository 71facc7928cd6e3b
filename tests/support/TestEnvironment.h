#pragma once

#include "platform/Prompt.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <deque>

namespace vexa::test {

// Gives the test process its own runtime, config and data folders, so nothing of the user's
// is read or written and Qt does not warn about a missing runtime folder.
void PrepareProcessEnvironment();

// A fresh folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Answers every message box in its scope from a queue (the box's default when the queue is
// empty) and records what was asked.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answer(platform::MsgButton button) { answers_.push_back(button); }
    const QList<platform::MessageRequest>& asked() const { return asked_; }

private:
    std::deque<platform::MsgButton> answers_;
    QList<platform::MessageRequest> asked_;
    platform::MessageHandler previous_;
};

} // namespace vexa::test
