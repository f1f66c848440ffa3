#pragma once

class TController;
class TParameterScreen;

// Every built page of the parameter screen, registered by its tree entry.
void RegisterParameterPages(TParameterScreen &screen, TController &controller);

// Generator, mains, engine operation, generator size, phase supervision and
// current-transformer pages.
void RegisterGeneratorPages(TParameterScreen &screen, TController &controller);
// Water temperature, water level, oil pressure, fuel level and engine speed.
void RegisterEngineSensorPages(TParameterScreen &screen, TController &controller);
// Peak hours, periodic start, service hours, maintenance preferences, and
// the fixed holiday calendar and maintenance-done pages.
void RegisterSchedulePages(TParameterScreen &screen, TController &controller);
// The fault/warning log and event log pages with the fault snapshot.
void RegisterLogPages(TParameterScreen &screen, TController &controller);
// Analog inputs 1..3: the sensor type page and the curve editor.
void RegisterCurvePages(TParameterScreen &screen, TController &controller);
// Auxiliary inputs and outputs, analog input 4 and the remote command.
void RegisterInputOutputPages(TParameterScreen &screen, TController &controller);
// The fixed Wi-Fi and SNMP pages of the controller's network interface.
void RegisterNetworkPages(TParameterScreen &screen, TController &controller);
// The display's text lines, the clock sync and the hidden service page.
void RegisterDisplayPages(TParameterScreen &screen, TController &controller);
