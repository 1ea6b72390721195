// The shared Qt side runs on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class UiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Must come before the QApplication is built, since its constructor chooses the platform
        // plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    // QApplication keeps referring to argc and argv, so they are members that outlive it.
    int argc_ = 1;
    char name_[8] = "test_ui";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace
