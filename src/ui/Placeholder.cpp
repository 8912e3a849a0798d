// Keeps the window library non-empty until its first class lands.
namespace { [[maybe_unused]] int uiPlaceholder = 0; }
