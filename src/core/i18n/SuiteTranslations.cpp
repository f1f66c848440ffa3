/*
 * Extends the translation table with rows in the same pt, en, es order as TTranslationRow, whose
 * fields the index in Translation.cpp reads into the lgPortuguese, lgEnglish and lgSpanish
 * columns. Lookup goes by the case-folded Portuguese text, and only the first row of a key counts.
 * A row here therefore takes effect only when no fixed row and no earlier row in this table
 * already has its key. A row's Portuguese text must equal the shown text letter for letter, apart
 * from case, to be found.
 */
#include "Translation.h"

// Texts the suite shows that the fixed table has no row for. They come after
// the fixed rows, so a key of the fixed table always keeps its own row; here
// they are translated rather than left in Portuguese for every language.

namespace {

// Each row's number is the fixed table's row count plus its position here, provided its key is
// new; for example, the first row gets exactly the fixed table's row count. Rows whose three texts
// agree, such as "Auto" or "50Hz", still matter: in Portuguese, Traduzir returns the row's
// spelling, so "auto" comes back as "Auto". The index reads this table once, at the first lookup,
// and keeps it for the program's lifetime.
const TTranslationRow kSuiteRows[] = {
    {"Atualizar firmware do controlador", "Update controller firmware", "Actualizar el firmware del controlador"},
    {"Comando Remoto", "Remote Command", "Comando Remoto"},
    {"Fabricantes", "Manufacturers", "Fabricantes"},
    {"Frequência Nominal", "Rated Frequency", "Frecuencia Nominal"},
    {"50Hz", "50Hz", "50Hz"},
    {"60Hz", "60Hz", "60Hz"},
    {"Tipo de Chave de Grupo", "Generator Breaker Type", "Tipo de Interruptor del Grupo"},
    {"Tipo de Chave de Rede", "Mains Breaker Type", "Tipo de Interruptor de Red"},
    {"Contator Magnétigo", "Magnetic Contactor", "Contactor Magnético"},
    {"Chave Pulsos On/Off", "On/Off Pulse Breaker", "Interruptor por Pulsos On/Off"},
    {"Modo Sem TC (Somente TesselC)", "No-CT Mode (TesselC only)", "Modo sin TC (solo TesselC)"},
    {"Segunda à Sexta", "Monday to Friday", "Lunes a Viernes"},
    {"Segunda à Sábado", "Monday to Saturday", "Lunes a Sábado"},
    {"Diariamente", "Daily", "Diariamente"},
    {"Domingo", "Sunday", "Domingo"},
    {"Segunda", "Monday", "Lunes"},
    {"Terça", "Tuesday", "Martes"},
    {"Quarta", "Wednesday", "Miércoles"},
    {"Quinta", "Thursday", "Jueves"},
    {"Sexta", "Friday", "Viernes"},
    {"Sábado", "Saturday", "Sábado"},
    {"Segunda, Quarta e Sexta", "Monday, Wednesday and Friday", "Lunes, Miércoles y Viernes"},
    {"Terça, Quinta e Sábado", "Tuesday, Thursday and Saturday", "Martes, Jueves y Sábado"},
    {"Detalhes do GMG no instante da falha", "Genset details at the time of the fault",
     "Detalles del grupo en el momento de la falla"},
    {"Diretamente proporcional", "Directly proportional", "Directamente proporcional"},
    {"Inversamente proporcional", "Inversely proportional", "Inversamente proporcional"},
    {"Contador de Partidas:", "Start Counter:", "Contador de Arranques:"},
    {"Horas Funcionando:", "Running Hours:", "Horas de Funcionamiento:"},
    {"Reiniciar Controlador", "Restart Controller", "Reiniciar Controlador"},
    {"Controlador incompatível com o arquivo aberto", "Controller incompatible with the open file",
     "Controlador incompatible con el archivo abierto"},
    {"Firmware incompatível com o hardware", "Firmware incompatible with the hardware",
     "Firmware incompatible con el hardware"},
    {"Erro ao carregar arquivo", "Error loading file", "Error al cargar el archivo"},
    {"Erro ao salvar arquivo", "Error saving file", "Error al guardar el archivo"},
    {"Parâmetros", "Parameters", "Parámetros"},
    {"Configuração e monitoramento de controladores", "Controller configuration and monitoring",
     "Configuración y monitoreo de controladores"},
    {"Erro no download: ", "Download error: ", "Error en la descarga: "},
    {"Dado inválido", "Invalid data", "Dato inválido"},
    {"IP inválido", "Invalid IP", "IP inválida"},
    {"Máscara de rede inválida", "Invalid subnet mask", "Máscara de red inválida"},
    {"Gateway inválido", "Invalid gateway", "Puerta de enlace inválida"},
    {"DNS inválido", "Invalid DNS", "DNS inválido"},
    {"Reinicie o controlador para que as alterações tenham efeito!",
     "Restart the controller for the changes to take effect!",
     "¡Reinicie el controlador para que los cambios surtan efecto!"},
    {"O calendário aceita no máximo 15 feriados.", "The calendar holds at most 15 holidays.",
     "El calendario admite como máximo 15 feriados."},
    {"Carga", "Load", "Carga"},
    {"Energia", "Energy", "Energía"},
    {"Bateria", "Battery", "Batería"},
    {"Combustível Total", "Total Fuel", "Combustible Total"},
    {"Auto", "Auto", "Auto"},
    {"Manual", "Manual", "Manual"},
    {"Fechar CGR", "Close GCB", "Cerrar IGE"},
    {"Abrir CGR", "Open GCB", "Abrir IGE"},
    {"Fechar CRD", "Close MCB", "Cerrar IRE"},
    {"Abrir CRD", "Open MCB", "Abrir IRE"},
    {"clique para alternar entre instantâneo e médio", "click to switch between instantaneous and average",
     "haga clic para alternar entre instantáneo y promedio"},
    {"Sensor de Temperatura", "Temperature Sensor", "Sensor de Temperatura"},
    {"Sensor de Pressão", "Pressure Sensor", "Sensor de Presión"},
    {"Firmware recusado pelo controlador.", "Firmware refused by the controller.", "Firmware rechazado por el controlador."},
    {"Transferência interrompida pelo controlador.", "Transfer interrupted by the controller.",
     "Transferencia interrumpida por el controlador."},
    {"Erro ao abrir arquivo OLD: ", "Error opening OLD file: ", "Error al abrir archivo OLD: "},
    {"Não foi possível buscar redes Wi-Fi neste computador.", "Nearby Wi-Fi networks cannot be searched on this computer.",
     "No es posible buscar redes Wi-Fi en esta computadora."},
    {"Alterar", "Change", "Cambiar"},
};

} // namespace

// Read by the TTranslationIndex constructor after TranslationTable(), which is what places these
// rows after every fixed row.
std::span<const TTranslationRow> SuiteTranslationRows()
{
    // The array converts to a span over all of its elements; the array has static storage, so the
    // span never dangles.
    return kSuiteRows;
}
