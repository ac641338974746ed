#pragma once

class WindowRegistry;

// The report list and the report designer, created once at start-up, and the start-up intake's reader of
// report files.
namespace JanelasRelatorios {
void registra(WindowRegistry& janelas);
} // namespace JanelasRelatorios
