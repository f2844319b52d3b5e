#include "scanner/ScannerTexts.h"

namespace tamlo {

// Keys 42 and 72 mix scripts on purpose: "СОРН-Н" is Cyrillic and its "M"
// Latin; the corrector word of key 72 carries one (UA) or two (RU) Latin "p".
const std::array<const char*, 87> ScannerTexts = {
    /*  0 */ "Сканер портів RS-232", "Сканер портов RS-232", "RS-232 Port Scanner",
    /*  3 */ "ПРО ПРОГРАМУ", "О ПРОГРАММЕ", "ABOUT THE PROGRAM",
    /*  6 */ "ВИХІД", "ВЫХОД", "EXIT",
    /*  9 */ "СТАРТ", "СТАРТ", "START",
    /* 12 */ "СТОП", "СТОП", "STOP",
    /* 15 */ "ОЧИЩЕННЯ", "ОЧИСТКА", "CLEANING",
    /* 18 */ "модем", "модем", "modem",
    /* 21 */ "коректор", "корректор", "corrector",
    /* 24 */ "адаптер USB-ОКЛ", "адаптер USB-ОКЛ", "USB to QVU adapter",
    /* 27 */ "ОКЛ-7КС", "ОКЛ-7КС", "QVU-7Ks",
    /* 30 */ "контроль робочих портів RS-232", "контроль рабочих портов RS-232", "control of working ports RS-232",
    /* 33 */ "стоп!!!", "стоп!!!", "stop!!!",
    /* 36 */ "модем порт - COM", "модем порт - COM", "modem port - COM",
    /* 39 */ "коректор \"СОРН/ЗЕПТ\" ->", "корректор \"СОРН/ЗЕПТ\" ->", "corrector \"SORN/ZEPT\" ->",
    /* 42 */ "коректор \"СОРН-НM\" ->", "корректор \"СОРН-НM\" ->", "corrector \"SORN-NM\" ->",
    /* 45 */ "контроль-", "контроль-", "control-",
    /* 48 */ "QVU-7KS підключено до порту -", "QVU-7KS подключена к порту -", "QVU-7KS connected to port -",
    /* 51 */ "QVU-7KS немає - ", "QVU-7KS нет - ", "QVU-7KS no - ",
    /* 54 */ "*Старт контроль з’єднання - \"модем\"", "*Старт контроль соединения - \"модем\"",
             "*Start connection control - \"modem\"",
    /* 57 */ "*Старт контроль з’єднання - \"коректор\"", "*Старт контроль соединения - \"корректор\"",
             "*Start connection control - \"corrector\"",
    /* 60 */ "*Старт контроль з’єднання - \"USB-QVU\"", "*Старт контроль соединения - \"USB-QVU\"",
             "*Start connection control - \"USB-QVU\"",
    /* 63 */ "*Старт контроль з’єднання - \"USB-QVU-7KS\"", "*Старт контроль соединения - \"USB-QVU-7KS\"",
             "*Start connection control - \"USB-QVU-7KS\"",
    /* 66 */ "порт зайнятий - COM", "порт занят - COM", "port busy - COM",
    /* 69 */ "модему немає - COM", "модема нет - COM", "no modem - COM",
    /* 72 */ "коpектор підключений до порту -", "коppектор подключен к порту -", "corrector connected to the port-",
    /* 75 */ "коректора немає - COM", "корректора нет - COM", "no corrector - COM",
    /* 78 */ "адаптер USB-QVU підключено до порту -", "адаптер USB-QVU подключен к порту -",
             "USB-QVU adapter connected to port -",
    /* 81 */ "адаптер USB-QVU немає - COM", "адаптер USB-QVU нет - COM", "USB to QVU adapter no - COM",
    /* 84 */ "не визначено порт", "не определен порт RS", "port not defined",
};

// The contact rows are placeholders of our own.  Two-line texts carry a
// carriage return between their lines.
const std::array<const char*, 24> AboutTexts = {
    /*  0 */ "Про програму", "О программе ", "About the program",
    /*  3 */ "Сканер портів \rRS-232", "Сканер портов \rRS-232", "Port Scanner \rRS-232",
    /*  6 */ "Програмне забезпечення", "Программное обеспечение", "Software",
    /*  9 */ "Версія 1.08", "Версия 1.08", "Version 1.08",
    /* 12 */ "вул. Прикладна, 1, м. Київ, 01001, Україна", "ул. Прикладная, 1, г. Киев, 01001, Украина",
             "1 Prykladna St., Kyiv 01001, Ukraine",
    /* 15 */ "info@sorn.example", "info@sorn.example", "info@sorn.example",
    /* 18 */ "www.sorn.example", "www.sorn.example", "www.sorn.example",
    /* 21 */ "ТАК", "ДА", "YES",
};

}  // namespace tamlo
