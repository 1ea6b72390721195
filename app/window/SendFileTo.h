#pragma once
// Hands a file to the user's mail client as the attachment of a new message.
#include <string>

class CSendFileTo {
public:
    // Starts xdg-email detached (an argument vector, no shell) with the subject
    // and the one attachment; the client's compose window picks the recipients.
    // False for an empty path or when xdg-email cannot be started; how the
    // client ends is not read.
    bool MailFile(const std::string& path, const std::string& subject);
};
