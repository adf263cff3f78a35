#pragma once

// The main window's form, for the tests that press its buttons and read its fields.

#include "schedule/body.h"

#include "ui_body.h"

struct BodyFormAccess
{
    static Ui_Body *form(const Body &b) { return b.ui; }
};

inline Ui_Body *bodyUi(const Body &b)
{
    return BodyFormAccess::form(b);
}
