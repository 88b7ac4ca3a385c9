/*
 * While an instance lives, message requests are appended to messages and questions to questions,
 * each question answered with answer. The destructor sets both presenters to nullptr, which also
 * clears any presenter installed after this one.
 */
#pragma once

// Records the program's message boxes instead of showing them.

#include "ui/messages.h"

#include <vector>

namespace rovi::test {

class MessageRecorder {
public:
    MessageRecorder()
    {
        SetMessagePresenter([this](const MessageRequest &r) { messages.push_back(r); });
        SetQuestionPresenter([this](const MessageRequest &r) {
            questions.push_back(r);
            // answer is read at each question, so a test can change it between questions.
            return answer;
        });
    }
    ~MessageRecorder()
    {
        SetMessagePresenter(nullptr);
        SetQuestionPresenter(nullptr);
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const auto &m : messages)
            texts << m.text;
        return texts;
    }

    std::vector<MessageRequest> messages;
    std::vector<MessageRequest> questions;
    bool answer = false; // how questions are answered
};

} // namespace rovi::test
