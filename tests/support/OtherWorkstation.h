#pragma once

#include "TestHome.h"
#include "templates/DesignerStore.h"

#include <gtest/gtest.h>

// Another workstation on the same database moves one item of a template: what a designer open
// here has not seen.
inline void moveElsewhere(TestHome &home, int checkTypeId, const QString &item, int x)
{
    Database other("other workstation");
    ASSERT_EQ(home.openAnother(other), Database::Status::Opened) << other.problem().toStdString();
    DesignerStore there(other, checkTypeId, QStringLiteral("快递单"));
    QString error;
    ASSERT_TRUE(there.open(&error)) << error.toStdString();
    ASSERT_EQ(there.storeColumn(item, "CtlX", x).result, StoreOutcome::Result::Stored);
}
