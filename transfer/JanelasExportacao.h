#pragma once

class WindowRegistry;

// The export windows every program has: the export definitions with their source editor, and the
// export groups; and the start-up intake's readers of their packages.
namespace JanelasExportacao {
void registra(WindowRegistry& janelas);
} // namespace JanelasExportacao
