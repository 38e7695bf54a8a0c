<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AddressSpace</name>
    <message>
        <location filename="../../platform/desktop/address_space.cpp" line="+78"/>
        <source>not enough memory to start: the address-space limit (ulimit -v) is %1 MiB, and the program needs %2 MiB</source>
        <extracomment>%1: the address-space limit in mebibytes, %2: what the program needs, in mebibytes</extracomment>
        <translation>zu wenig Speicher zum Starten: Die Adressraumgrenze (ulimit -v) liegt bei %1 MiB, das Programm braucht %2 MiB</translation>
    </message>
    <message>
        <location filename="../../platform/desktop/windows/address_space.cpp" line="+84"/>
        <source>not enough memory to start: the job the program runs in limits its memory to %1 MiB, and the program needs %2 MiB</source>
        <extracomment>%1: the memory limit of the job object the program runs in, in mebibytes, %2: what the program needs, in mebibytes</extracomment>
        <translation>zu wenig Speicher zum Starten: Der Job, in dem das Programm läuft, begrenzt seinen Speicher auf %1 MiB, das Programm braucht %2 MiB</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <location filename="../../platform/desktop/display_check.cpp" line="+136"/>
        <source>cannot open the X display &apos;%1&apos;: its X server has no screen %2 (it has 1 screen); set DISPLAY to a screen it has, such as &apos;%3&apos;</source>
        <extracomment>%1: the X display that DISPLAY names, %2: the number of the screen it names, %3: the same display with its first screen</extracomment>
        <translation>X-Display „%1“ lässt sich nicht öffnen: Sein X-Server hat keinen Bildschirm %2 (er hat nur einen); setzen Sie DISPLAY auf einen vorhandenen Bildschirm, etwa „%3“</translation>
    </message>
    <message numerus="yes">
        <location line="+10"/>
        <source>cannot open the X display &apos;%1&apos;: its X server has no screen %2 (it has %n screens); set DISPLAY to a screen it has, such as &apos;%3&apos;</source>
        <extracomment>%1: the X display that DISPLAY names, %2: the number of the screen it names, %n: how many screens the X server has (two or more), %3: the same display with its first screen</extracomment>
        <translation>
            <numerusform>X-Display „%1“ lässt sich nicht öffnen: Sein X-Server hat keinen Bildschirm %2 (er hat %n Bildschirm); setzen Sie DISPLAY auf einen vorhandenen Bildschirm, etwa „%3“</numerusform>
            <numerusform>X-Display „%1“ lässt sich nicht öffnen: Sein X-Server hat keinen Bildschirm %2 (er hat %n Bildschirme); setzen Sie DISPLAY auf einen vorhandenen Bildschirm, etwa „%3“</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>cannot open the X display &apos;%1&apos;: its X server has no screen %2; set DISPLAY to a screen it has, such as &apos;%3&apos;</source>
        <extracomment>%1: the X display that DISPLAY names, %2: the number of the screen it names, %3: the same display with its first screen</extracomment>
        <translation>X-Display „%1“ lässt sich nicht öffnen: Sein X-Server hat keinen Bildschirm %2; setzen Sie DISPLAY auf einen vorhandenen Bildschirm, etwa „%3“</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>cannot open the X display &apos;%1&apos;; check that an X server runs there and that DISPLAY and XAUTHORITY are right</source>
        <extracomment>%1: the X display that DISPLAY names</extracomment>
        <translation>X-Display „%1“ lässt sich nicht öffnen; prüfen Sie, ob dort ein X-Server läuft und ob DISPLAY und XAUTHORITY stimmen</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>cannot open an X display: DISPLAY is not set; set it to the X display to use</source>
        <translation>es lässt sich kein X-Display öffnen: DISPLAY ist nicht gesetzt; setzen Sie es auf das gewünschte X-Display</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>cannot connect to the Wayland display &apos;%1&apos;: XDG_RUNTIME_DIR is not set</source>
        <extracomment>%1: the Wayland display that WAYLAND_DISPLAY names</extracomment>
        <translation>keine Verbindung zum Wayland-Display „%1“: XDG_RUNTIME_DIR ist nicht gesetzt</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>cannot connect to the Wayland display &apos;%1&apos;: no compositor listens at %2</source>
        <extracomment>%1: the Wayland display that WAYLAND_DISPLAY names, %2: the path of its socket</extracomment>
        <translation>keine Verbindung zum Wayland-Display „%1“: Unter %2 nimmt kein Compositor Verbindungen an</translation>
    </message>
    <message>
        <location line="+84"/>
        <source>no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set</source>
        <translation>kein Display, auf dem sich das Fenster öffnen ließe: Weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>QT_QPA_PLATFORM names no platform; unset it to let Qt choose one by the session type</source>
        <translation>QT_QPA_PLATFORM nennt keine Plattform; entfernen Sie die Variable, damit Qt nach der Art der Sitzung wählt</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>this Wayland session needs Qt&apos;s Wayland support (Debian package qt6-wayland), or set DISPLAY to use X11</source>
        <translation>diese Wayland-Sitzung braucht die Wayland-Unterstützung von Qt (Debian-Paket qt6-wayland), oder setzen Sie DISPLAY, um X11 zu verwenden</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>QT_QPA_PLATFORM asks for Wayland (&apos;%1&apos;), and Qt&apos;s Wayland support is not installed (Debian package qt6-wayland)</source>
        <extracomment>%1: the Wayland platform that QT_QPA_PLATFORM names</extracomment>
        <translation>QT_QPA_PLATFORM verlangt Wayland („%1“), aber die Wayland-Unterstützung von Qt ist nicht installiert (Debian-Paket qt6-wayland)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Qt&apos;s X11 support is not installed (Debian package qt6-qpa-plugins)</source>
        <translation>die X11-Unterstützung von Qt ist nicht installiert (Debian-Paket qt6-qpa-plugins)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>QT_QPA_PLATFORM names the Qt platform &apos;%1&apos;, which is not installed; unset it to let Qt choose, or use one of: %2</source>
        <extracomment>%1: the platform that QT_QPA_PLATFORM names, %2: the installed platforms, separated by commas</extracomment>
        <translation>QT_QPA_PLATFORM nennt die Qt-Plattform „%1“, die nicht installiert ist; entfernen Sie die Variable, damit Qt selbst wählt, oder nehmen Sie eine von: %2</translation>
    </message>
    <message>
        <location filename="../../platform/desktop/windows/display_check.cpp" line="+44"/>
        <source>QT_QPA_PLATFORM names no platform; unset it to let Qt choose</source>
        <translation>QT_QPA_PLATFORM nennt keine Plattform; entfernen Sie die Variable, damit Qt selbst wählt</translation>
    </message>
</context>
<context>
    <name>Failure</name>
    <message>
        <location filename="../../platform/application.cpp" line="+108"/>
        <source>Out of memory.</source>
        <translation>Nicht genug Arbeitsspeicher.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Unknown failure.</source>
        <translation>Unbekannter Fehler.</translation>
    </message>
</context>
<context>
    <name>ScaleCheck</name>
    <message>
        <location filename="../../platform/desktop/scale_check.cpp" line="+52"/>
        <source>%1 asks for the scale factor &apos;%2&apos;, at which the window cannot be drawn; unset %1, or give it scale factors from %3 to %4</source>
        <extracomment>%1: the environment variable, %2: the scale factor it holds, %3 and %4: the smallest and the largest factor the program accepts</extracomment>
        <translation>%1 verlangt den Skalierungsfaktor „%2“, bei dem sich das Fenster nicht zeichnen lässt; entfernen Sie %1 oder setzen Sie darin Skalierungsfaktoren von %3 bis %4</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>QT_FONT_DPI asks for the font resolution &apos;%1&apos;, at which the window cannot be drawn; unset it, or set it to a whole number from %2 to %3</source>
        <extracomment>%1: the font resolution that QT_FONT_DPI holds, %2 and %3: the smallest and the largest the program accepts, in dots per inch</extracomment>
        <translation>QT_FONT_DPI verlangt die Schriftauflösung „%1“, bei der sich das Fenster nicht zeichnen lässt; entfernen Sie die Variable oder setzen Sie sie auf eine ganze Zahl von %2 bis %3</translation>
    </message>
</context>
<context>
    <name>StackLimit</name>
    <message>
        <location filename="../../platform/desktop/stack_limit.cpp" line="+38"/>
        <source>not enough stack to start: the stack-size limit (ulimit -s) can be raised to %1 KiB at most (ulimit -Hs), and the program needs %2 KiB</source>
        <extracomment>%1: the hard stack-size limit in kibibytes, %2: what the program needs, in kibibytes</extracomment>
        <translation>zu wenig Stack zum Starten: Die Grenze der Stackgröße (ulimit -s) lässt sich höchstens auf %1 KiB anheben (ulimit -Hs), das Programm braucht %2 KiB</translation>
    </message>
    <message>
        <location filename="../../platform/desktop/windows/stack_limit.cpp" line="+31"/>
        <source>not enough stack to start: the program&apos;s thread has %1 KiB of stack, and the program needs %2 KiB</source>
        <extracomment>%1: the stack the program&apos;s thread has, in kibibytes, %2: what the program needs, in kibibytes</extracomment>
        <translation>zu wenig Stack zum Starten: Der Thread des Programms hat %1 KiB Stack, das Programm braucht %2 KiB</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <location filename="../../app/form1.cpp" line="+22"/>
        <source>The object of this puzzle is to arrange the integers 1 through 16 into a 
4x4 grid so that the sum of any two cells horizontally or vertically is 
prime.</source>
        <extracomment>A paragraph of the explanation. The memo breaks its lines where the text does: a line may be no wider than the widest line of the English text in the memo&apos;s font (Arial 12 points), and the four paragraphs together should take no more lines than the English ones (24 with the empty lines between them).</extracomment>
        <translation>Bei diesem Rätsel sind die Zahlen 1 bis 16 so auf ein 4×4-Spielbrett
zu legen, dass die Summe zweier waagerecht oder senkrecht
benachbarter Felder stets eine Primzahl ist.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>There are 2992 solutions which can be generated by the two buttons 
at right (1496 each).  Since the only even prime  is 2 and the sum of 
any two cells is at least 3, each of the prime sums must be odd. 
The sum of two odd or of two even numbers is even, so every 
number needs neighbours of the opposite parity.  A row that 
reads odd, even, odd, even must lie beside a row that reads 
even, odd, even, odd.  The grid is thus coloured like a 
checkerboard: the numbers of one parity stand on the squares 
of one colour, and the numbers of the other parity on the 
squares of the other colour.</source>
        <extracomment>A paragraph of the explanation; its lines as in the first one.</extracomment>
        <translation>Die beiden Schaltflächen rechts finden 2992 Lösungen (je 1496).
Da 2 die einzige gerade Primzahl ist und die Summe zweier Felder
mindestens 3 beträgt, muss jede dieser Primsummen ungerade
sein. Die Summe zweier ungerader oder zweier gerader Zahlen ist
gerade, also braucht jede Zahl Nachbarn der anderen Parität.
Neben einer Reihe ungerade, gerade, ungerade, gerade muss eine
Reihe gerade, ungerade, gerade, ungerade liegen. Das Spielbrett ist
also wie ein Schachbrett gefärbt: Die Zahlen der einen Parität
stehen auf den Feldern der einen Farbe, die der anderen Parität auf
denen der anderen Farbe.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The first button permutes the 8 odd numbers over the squares 
set aside for odd numbers and, for each such arrangement, 
permutes the 8 even numbers over the squares set aside for even 
numbers, testing the sums of neighbouring pairs for primes.  The 
second button swaps odd and even.  Counting rotations and 
reflections as the same, there are 8 times fewer distinct solutions.</source>
        <extracomment>A paragraph of the explanation; its lines as in the first one.</extracomment>
        <translation>Die erste Schaltfläche verteilt die 8 ungeraden Zahlen in allen
Anordnungen auf die Felder für ungerade Zahlen und für jede davon
die 8 geraden auf die Felder für gerade; dabei prüft sie die Summen
benachbarter Paare auf Primzahlen. Die zweite vertauscht ungerade
und gerade. Zählt man Drehungen und Spiegelungen als gleich, ist
nur ein Achtel der Lösungen verschieden.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>This puzzle is a classic of recreational mathematics, handed 
down through collections of number puzzles.</source>
        <extracomment>A paragraph of the explanation; its lines as in the first one.</extracomment>
        <translation>Dieses Rätsel ist ein Klassiker der Unterhaltungsmathematik,
überliefert in Sammlungen von Zahlenrätseln.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Tessaval %1  -  visit the Tessaval home page</source>
        <extracomment>The credit line at the bottom of the window, a link: a click opens the program&apos;s home page. %1: the program&apos;s version, such as 1.0</extracomment>
        <translation>Tessaval %1  -  besuchen Sie die Tessaval-Homepage</translation>
    </message>
    <message>
        <location line="+31"/>
        <location filename="../../app/program.cpp" line="+26"/>
        <source>Tessaval</source>
        <extracomment>The window&apos;s title: the program&apos;s name
----------
The program&apos;s name, in the window&apos;s title and the error boxes&apos; titles</extracomment>
        <translation>Tessaval</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>0 Solutions found</source>
        <extracomment>The solution counter before the first search</extracomment>
        <translation>0 Lösungen gefunden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Run time: %1 seconds</source>
        <extracomment>The run time before the first search. %1: zero seconds, always with one decimal, in the user&apos;s decimal separator: &quot;0.0&quot; or &quot;0,0&quot;</extracomment>
        <translation>Laufzeit: %1 Sekunden</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Search with Odd in top left corner</source>
        <extracomment>The button that searches with the odd numbers on the squares of the board&apos;s top-left corner&apos;s colour</extracomment>
        <translation>Suche mit ungerader Zahl in der linken oberen Ecke</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Search with Even in top left corner</source>
        <extracomment>The button that searches with the even numbers on the squares of the board&apos;s top-left corner&apos;s colour</extracomment>
        <translation>Suche mit gerader Zahl in der linken oberen Ecke</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Board</source>
        <extracomment>What a screen reader calls the 4x4 board</extracomment>
        <translation>Spielbrett</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Explanation and solutions</source>
        <extracomment>What a screen reader calls the memo: the explanation, and after a search the list of solutions</extracomment>
        <translation>Erklärung und Lösungen</translation>
    </message>
    <message>
        <location line="+174"/>
        <source>0 solutions</source>
        <extracomment>The solution counter as a search starts</extracomment>
        <translation>0 Lösungen</translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>%n solutions found</source>
        <extracomment>The solution counter during and after a search. %n: the solutions found so far, from 1 to 1496; the English text keeps its plural also for 1</extracomment>
        <translation>
            <numerusform>%n Lösung gefunden</numerusform>
            <numerusform>%n Lösungen gefunden</numerusform>
        </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Run time: %1</source>
        <extracomment>The run time as a search starts. %1: zero seconds, always with one decimal, in the user&apos;s decimal separator: &quot;0.0&quot; or &quot;0,0&quot;</extracomment>
        <translation>Laufzeit: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Run time %1 seconds</source>
        <extracomment>The run time during and after a search. %1: the seconds since the search began, always with one decimal (so the form for a fraction applies, also for 1.0), in the user&apos;s decimal separator and with spaces before it to make six characters, such as &quot; 12.3&quot;</extracomment>
        <translation>Laufzeit %1 Sekunden</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <location filename="../../platform/widgets/memo.cpp" line="+316"/>
        <source>Nothing was pasted: the program that holds the selected text did not answer. Pasting with the middle mouse button is refused at once until other text is selected.</source>
        <translation>Es wurde nichts eingefügt: Das Programm, das den markierten Text hält, hat nicht geantwortet. Einfügen mit der mittleren Maustaste wird sofort abgelehnt, bis anderer Text markiert wird.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Nothing was pasted: the program that holds the clipboard did not answer. Pasting is refused at once until something else is copied.</source>
        <translation>Es wurde nichts eingefügt: Das Programm, das die Zwischenablage hält, hat nicht geantwortet. Einfügen wird sofort abgelehnt, bis etwas anderes kopiert wird.</translation>
    </message>
    <message numerus="yes">
        <location line="+52"/>
        <source>The text was not inserted into the text box: its %Ln bytes would need about %1 MiB of memory, but the address-space limit (ulimit&#xa0;-⁠v) leaves the program only %2 MiB.</source>
        <extracomment>%Ln: the size of the text in bytes, %1: the memory it would need in mebibytes, %2: the memory the limit leaves, in mebibytes. Keep the no-break space and the word joiner in &quot;(ulimit -v)&quot;, which keep it on one line.</extracomment>
        <translation>
            <numerusform>Der Text wurde nicht in das Textfeld eingefügt: Sein %Ln Byte bräuchte etwa %1 MiB Speicher, die Adressraumgrenze (ulimit&#xa0;-⁠v) lässt dem Programm aber nur %2 MiB.</numerusform>
            <numerusform>Der Text wurde nicht in das Textfeld eingefügt: Seine %Ln Bytes bräuchten etwa %1 MiB Speicher, die Adressraumgrenze (ulimit&#xa0;-⁠v) lässt dem Programm aber nur %2 MiB.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The text was not inserted into the text box: it is too large to be read in the %1 MiB of memory that the address-space limit (ulimit&#xa0;-⁠v) leaves the program.</source>
        <extracomment>%1: the memory the limit leaves, in mebibytes. Keep the no-break space and the word joiner in &quot;(ulimit -v)&quot;, which keep it on one line.</extracomment>
        <translation>Der Text wurde nicht in das Textfeld eingefügt: Er ist zu groß, um in den %1 MiB Speicher gelesen zu werden, die die Adressraumgrenze (ulimit&#xa0;-⁠v) dem Programm lässt.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>The text was not inserted into the text box: it would make a line of %1 characters, and the text box takes lines of up to %2 characters. Break the text into shorter lines first.</source>
        <extracomment>%1: the length of the line the text would make, %2: the longest line the text box takes, both in characters</extracomment>
        <translation>Der Text wurde nicht in das Textfeld eingefügt: Er ergäbe eine Zeile von %1 Zeichen, das Textfeld nimmt aber nur Zeilen von bis zu %2 Zeichen. Teilen Sie den Text zuvor in kürzere Zeilen auf.</translation>
    </message>
    <message numerus="yes">
        <location filename="../../platform/widgets/memo.cpp" line="+396"/>
        <source>The text was not inserted into the text box: its %Ln bytes would need about %1 MiB of memory, but only %2 MiB of memory is left to the program.</source>
        <extracomment>%Ln: the size of the text in bytes, %1: the memory it would need in mebibytes, %2: the memory left to the program, in mebibytes</extracomment>
        <translation>
            <numerusform>Der Text wurde nicht in das Textfeld eingefügt: Sein %Ln Byte bräuchte etwa %1 MiB Speicher, dem Programm bleiben aber nur %2 MiB.</numerusform>
            <numerusform>Der Text wurde nicht in das Textfeld eingefügt: Seine %Ln Bytes bräuchten etwa %1 MiB Speicher, dem Programm bleiben aber nur %2 MiB.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The text was not inserted into the text box: it is too large to be read in the %1 MiB of memory that is left to the program.</source>
        <extracomment>%1: the memory left to the program, in mebibytes</extracomment>
        <translation>Der Text wurde nicht in das Textfeld eingefügt: Er ist zu groß, um in den %1 MiB Speicher gelesen zu werden, die dem Programm bleiben.</translation>
    </message>
</context>
<context>
    <name>WindowSystem</name>
    <message>
        <location filename="../../platform/desktop/window_system_faults.cpp" line="+55"/>
        <source>the Wayland compositor ended the connection with an error: %1</source>
        <extracomment>%1: the error&apos;s text, as the C library or the compositor words it</extracomment>
        <translation>der Wayland-Compositor hat die Verbindung mit einem Fehler beendet: %1</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>the connection to the display was lost</source>
        <translation>die Verbindung zum Display ist abgebrochen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Qt cannot start a thread it needs (out of memory, or at the limit of processes), so the program cannot go on</source>
        <translation>Qt kann einen Thread, den es braucht, nicht starten (kein Speicher mehr oder die Höchstzahl an Prozessen erreicht), daher kann das Programm nicht weiterlaufen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Qt cannot go on: %1</source>
        <extracomment>%1: Qt&apos;s own message, in English</extracomment>
        <translation>Qt kann nicht weiterlaufen: %1</translation>
    </message>
</context>
</TS>
