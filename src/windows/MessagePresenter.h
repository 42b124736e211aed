#pragma once

#include "core/Messages.h"

class QWidget;

// The one way a window shows a message: modal, with its text, title, icon and one OK
// button. Returns once the user has closed it.
class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    virtual void show(QWidget *parent, const Message &message) = 0;
};

// The real message box.
class MessageBoxPresenter final : public MessagePresenter
{
public:
    void show(QWidget *parent, const Message &message) override;
};
