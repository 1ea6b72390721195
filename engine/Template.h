#pragma once
// The catalogue of template projects.
class CTemplate {
public:
    CTemplate() = default;
};
