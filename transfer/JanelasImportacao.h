#pragma once

class WindowRegistry;

// The import definition and import group windows, created once at start-up.
namespace JanelasImportacao {
void registra(WindowRegistry& janelas);
} // namespace JanelasImportacao
