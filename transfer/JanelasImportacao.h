#pragma once

class WindowRegistry;

// The import definition and import group windows, created once at start-up, and the start-up intake's
// readers of their packages.
namespace JanelasImportacao {
void registra(WindowRegistry& janelas);
} // namespace JanelasImportacao
