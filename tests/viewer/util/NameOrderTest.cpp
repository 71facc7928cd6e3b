#include "viewer/util/NameOrder.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace vexa {
namespace {

QStringList Sorted(QStringList names) {
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

class NameOrderTest : public ::testing::Test {
protected:
    void TearDown() override { SetNameOrderLocale(QLocale()); }
};

TEST_F(NameOrderTest, CapitalsSortAmongTheSmallLetters) {
    SetNameOrderLocale(QLocale::c());
    EXPECT_EQ(Sorted({"Zoo", "apple", "banana", "Apple pie", "Bank"}),
              QStringList({"apple", "Apple pie", "banana", "Bank", "Zoo"}));
}

TEST_F(NameOrderTest, NamesEqualButForCaseKeepOneOrder) {
    SetNameOrderLocale(QLocale::c());
    EXPECT_EQ(Sorted({"garden", "Garden", "GARDEN"}), Sorted({"GARDEN", "garden", "Garden"}));
    EXPECT_FALSE(NameLess("Garden", "Garden"));
}

// The letters a language sorts its own way follow the user's language.
TEST_F(NameOrderTest, TheUsersLocaleDecides) {
    SetNameOrderLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Sorted({"Zoo", "Öl", "Ost", "apple"}), QStringList({"apple", "Öl", "Ost", "Zoo"}));
    SetNameOrderLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    EXPECT_EQ(Sorted({"Zoo", "Öl", "Ost", "apple"}), QStringList({"apple", "Ost", "Zoo", "Öl"}));
}

} // namespace
} // namespace vexa
