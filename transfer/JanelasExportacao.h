#pragma once

class WindowRegistry;

// The export windows every program has: the export definitions with their source editor, and the
// export groups.
namespace JanelasExportacao {
void registra(WindowRegistry& janelas);
} // namespace JanelasExportacao
