// The poster program's windows run on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class PosterEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Set before the application is built, since Qt picks its platform plugin in that
        // constructor.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    // QApplication keeps references to argc and argv, so they are members that outlive it.
    int argc_ = 1;
    char name_[12] = "test_poster";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

// googletest takes ownership of the environment and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PosterEnvironment);

}  // namespace
