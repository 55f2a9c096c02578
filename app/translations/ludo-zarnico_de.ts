<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AdCard</name>
    <message>
        <source>Picture of the game board</source>
        <translation>Bild des Spielbretts</translation>
    </message>
    <message>
        <source>Ludo Zarnico</source>
        <translation>Ludo Zarnico</translation>
    </message>
</context>
<context>
    <name>AdsOverlay</name>
    <message>
        <source>Advertisement: %1</source>
        <translation>Werbung: %1</translation>
    </message>
    <message>
        <source>House advertisement</source>
        <translation>Eigenwerbung</translation>
    </message>
    <message>
        <source>Close ✕</source>
        <translation>Schließen ✕</translation>
    </message>
    <message>
        <source>Close the advertisement</source>
        <translation>Die Werbung schließen</translation>
    </message>
    <message>
        <source>You can close this in a moment</source>
        <translation>Gleich kannst du das schließen</translation>
    </message>
    <message>
        <source>Video advertisement: %1</source>
        <translation>Videowerbung: %1</translation>
    </message>
    <message>
        <source>Video · watch to the end for coins</source>
        <translation>Video · bis zum Ende ansehen für Münzen</translation>
    </message>
    <message>
        <source>%1 seconds left</source>
        <translation>Noch %1 Sekunden</translation>
    </message>
    <message>
        <source>Closing now skips the reward</source>
        <translation>Wer jetzt schließt, verzichtet auf die Belohnung</translation>
    </message>
    <message>
        <source>Collecting your reward…</source>
        <translation>Deine Belohnung kommt…</translation>
    </message>
    <message>
        <source>Skip ✕</source>
        <translation>Überspringen ✕</translation>
    </message>
    <message>
        <source>Close the video and skip the reward</source>
        <translation>Das Video schließen, ohne Belohnung</translation>
    </message>
</context>
<context>
    <name>Backdrop</name>
    <message>
        <source>Ludo Zarnico</source>
        <translation>Ludo Zarnico</translation>
    </message>
</context>
<context>
    <name>ChatPackRow</name>
    <message>
        <source>Price: %1 coins</source>
        <translation>Preis: %1 Münzen</translation>
    </message>
</context>
<context>
    <name>CoinPackRow</name>
    <message>
        <source>%1 coins</source>
        <translation>%1 Münzen</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Kaufen</translation>
    </message>
    <message>
        <source>Buy %1 coins</source>
        <translation>%1 Münzen kaufen</translation>
    </message>
</context>
<context>
    <name>Core</name>
    <message>
        <source>Online matches are coming soon.</source>
        <translation>Online-Partien kommen bald.</translation>
    </message>
    <message>
        <source>Third six: turn lost</source>
        <translation>Dritte Sechs: Zug verloren</translation>
    </message>
    <message>
        <source>Six! Extra roll</source>
        <translation>Sechs! Noch einmal würfeln</translation>
    </message>
    <message>
        <source>Captured! Extra roll</source>
        <translation>Geschlagen! Noch einmal würfeln</translation>
    </message>
    <message>
        <source>All pawns home!</source>
        <translation>Alle Figuren im Ziel!</translation>
    </message>
    <message>
        <source>Home! Extra roll</source>
        <translation>Im Ziel! Noch einmal würfeln</translation>
    </message>
    <message>
        <source>CHAT</source>
        <translation>CHAT</translation>
    </message>
    <message>
        <source>You won</source>
        <translation>Du hast gewonnen</translation>
    </message>
    <message>
        <source>You finished 2nd</source>
        <translation>Du bist Zweiter</translation>
    </message>
    <message>
        <source>You finished 3rd</source>
        <translation>Du bist Dritter</translation>
    </message>
    <message>
        <source>You finished 4th</source>
        <translation>Du bist Vierter</translation>
    </message>
    <message>
        <source>You lost</source>
        <translation>Du hast verloren</translation>
    </message>
    <message>
        <source>%1 left the match</source>
        <translation>%1 hat die Partie verlassen</translation>
    </message>
    <message>
        <source>X</source>
        <extracomment>The chat button while the chat window is open: closes it.</extracomment>
        <translation>X</translation>
    </message>
    <message>
        <source>Share via</source>
        <translation>Teilen über</translation>
    </message>
    <message>
        <source>Emoji pack %1</source>
        <translation>Emoji-Paket %1</translation>
    </message>
    <message>
        <source>Choose an avatar</source>
        <translation>Wähle einen Avatar</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Request sent</source>
        <translation>Anfrage gesendet</translation>
    </message>
    <message>
        <source>The friend request could not be accepted. Try again in a moment.</source>
        <translation>Die Freundschaftsanfrage konnte nicht angenommen werden. Versuche es gleich noch einmal.</translation>
    </message>
    <message>
        <source>Remove %1 from your friends?</source>
        <translation>%1 aus deinen Freunden entfernen?</translation>
    </message>
    <message>
        <source>Create a private room first, then challenge a friend from its screen.</source>
        <translation>Erstelle zuerst einen privaten Raum und fordere dann dort einen Freund heraus.</translation>
    </message>
    <message>
        <source>Fortune wheel layout refused: %1</source>
        <translation>Glücksrad-Aufbau abgelehnt: %1</translation>
    </message>
    <message>
        <source>Ready!</source>
        <translation>Bereit!</translation>
    </message>
    <message>
        <source>1 Video = %1 Coins</source>
        <translation>1 Video = %1 Münzen</translation>
    </message>
    <message>
        <source>Game setup is coming soon</source>
        <translation>Die Spieleinstellung kommt bald</translation>
    </message>
    <message>
        <source>The table list is coming soon</source>
        <translation>Die Tischliste kommt bald</translation>
    </message>
    <message>
        <source>Online play needs you to be signed in. Switch account to sign in again.</source>
        <translation>Online spielen geht nur angemeldet. Wechsle das Konto, um dich neu anzumelden.</translation>
    </message>
    <message>
        <source>The friend list needs you to be signed in. Switch account to sign in again.</source>
        <translation>Die Freundesliste geht nur angemeldet. Wechsle das Konto, um dich neu anzumelden.</translation>
    </message>
    <message>
        <source>The social network is not available right now.</source>
        <translation>Das soziale Netzwerk ist gerade nicht erreichbar.</translation>
    </message>
    <message>
        <source>Your guest account is kept on this device only. Forgetting it loses its name and its %1 coins for good: link your account first to keep your coins.</source>
        <translation>Dein Gastkonto gibt es nur auf diesem Gerät. Wer es vergisst, verliert seinen Namen und seine %1 Münzen für immer: verknüpfe zuerst dein Konto, um deine Münzen zu behalten.</translation>
    </message>
    <message>
        <source>The shop is coming soon</source>
        <translation>Der Shop kommt bald</translation>
    </message>
    <message>
        <source>No video is ready right now. Please try again in a moment.</source>
        <translation>Gerade ist kein Video bereit. Bitte versuche es gleich noch einmal.</translation>
    </message>
    <message>
        <source>The video was closed before its end, so no coins this time.</source>
        <translation>Das Video wurde vor dem Ende geschlossen, diesmal also keine Münzen.</translation>
    </message>
    <message>
        <source>The video could not be shown. Please try again later.</source>
        <translation>Das Video konnte nicht gezeigt werden. Bitte versuche es später noch einmal.</translation>
    </message>
    <message>
        <source>+%1 coins for the video!</source>
        <translation>+%1 Münzen für das Video!</translation>
    </message>
    <message>
        <source>The fortune wheel is coming soon</source>
        <translation>Das Glücksrad kommt bald</translation>
    </message>
    <message>
        <source>Name is too short</source>
        <translation>Der Name ist zu kurz</translation>
    </message>
    <message>
        <source>Name is too long: at most %1 characters</source>
        <translation>Der Name ist zu lang: höchstens %1 Zeichen</translation>
    </message>
    <message>
        <source>Name cannot contain ; or control characters</source>
        <translation>Der Name darf kein ; und keine Steuerzeichen enthalten</translation>
    </message>
    <message>
        <source>Fetching...</source>
        <translation>Wird geladen...</translation>
    </message>
    <message>
        <source>Two Players</source>
        <translation>Zwei Spieler</translation>
    </message>
    <message>
        <source>Four Players</source>
        <translation>Vier Spieler</translation>
    </message>
    <message>
        <source>Private Room</source>
        <translation>Privater Raum</translation>
    </message>
    <message>
        <source>The room could not be created.</source>
        <translation>Der Raum konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>The room could not be joined.</source>
        <translation>Dem Raum konnte nicht beigetreten werden.</translation>
    </message>
    <message>
        <source>That room has closed.</source>
        <translation>Dieser Raum ist geschlossen.</translation>
    </message>
    <message>
        <source>The room could not be joined. It may be full or already playing.</source>
        <translation>Dem Raum konnte nicht beigetreten werden. Er ist wohl voll oder spielt schon.</translation>
    </message>
    <message>
        <source>The room&apos;s creator left.</source>
        <translation>Der Ersteller des Raums ist gegangen.</translation>
    </message>
    <message>
        <source>%1 invite you to private room.</source>
        <translation>%1 lädt dich in einen privaten Raum ein.</translation>
    </message>
    <message>
        <source>%1 want to add you to Friends</source>
        <translation>%1 möchte dich als Freund hinzufügen</translation>
    </message>
    <message>
        <source>The connection to the server was lost. Signing you in again...</source>
        <translation>Die Verbindung zum Server ist verloren. Du wirst neu angemeldet...</translation>
    </message>
    <message>
        <source>The server cannot be reached. The game keeps trying and signs you in again as soon as it is back.</source>
        <translation>Der Server ist nicht erreichbar. Das Spiel versucht es weiter und meldet dich an, sobald er wieder da ist.</translation>
    </message>
    <message>
        <source>Your password could not be saved securely on this device, so you will be asked for it next time.</source>
        <translation>Dein Passwort konnte auf diesem Gerät nicht sicher gespeichert werden, deshalb wirst du beim nächsten Mal danach gefragt.</translation>
    </message>
    <message>
        <source>Invalid input specified</source>
        <translation>Ungültige Eingabe</translation>
    </message>
    <message>
        <source>The service is unavailable</source>
        <translation>Der Dienst ist nicht verfügbar</translation>
    </message>
    <message>
        <source>Account with specified email doesn&apos;t exist</source>
        <translation>Zu dieser E-Mail-Adresse gibt es kein Konto</translation>
    </message>
    <message>
        <source>Email sent to your address. Check your inbox</source>
        <translation>E-Mail an deine Adresse gesendet. Sieh in deinen Posteingang</translation>
    </message>
    <message>
        <source>Your friend has not accepted your friend request yet, so the challenge was not sent. Share the room code instead.</source>
        <translation>Dein Freund hat deine Anfrage noch nicht angenommen, daher wurde die Herausforderung nicht gesendet. Teile stattdessen den Raumcode.</translation>
    </message>
    <message>
        <source>Your card was declined, so nothing was bought.</source>
        <translation>Deine Karte wurde abgelehnt, es wurde nichts gekauft.</translation>
    </message>
    <message>
        <source>The purchase could not be completed, so nothing was bought.</source>
        <translation>Der Kauf konnte nicht abgeschlossen werden, es wurde nichts gekauft.</translation>
    </message>
    <message>
        <source>Owned</source>
        <translation>Gekauft</translation>
    </message>
    <message>
        <source>Buy %1 for %2 coins?</source>
        <translation>%1 für %2 Münzen kaufen?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Invite a friend from the social network in Friends: %1 coins for each invitation.</source>
        <translation>Lade unter Freunde jemanden aus dem sozialen Netzwerk ein: %1 Münzen pro Einladung.</translation>
    </message>
    <message>
        <source>Get your FREE fortune spin!</source>
        <translation>Hol dir deinen GRATIS-Dreh am Glücksrad!</translation>
    </message>
    <message>
        <source>I&apos;m playing Ludo Zarnico!. Available on Android and iOS.</source>
        <translation>Ich spiele Ludo Zarnico! Erhältlich für Android und iOS.</translation>
    </message>
    <message>
        <source>Join me in Ludo Zarnico. My PRIVATE ROOM CODE is:</source>
        <translation>Spiel mit mir Ludo Zarnico. Mein PRIVATER RAUMCODE ist:</translation>
    </message>
    <message>
        <source>Download Ludo Zarnico from:</source>
        <translation>Lade Ludo Zarnico hier herunter:</translation>
    </message>
    <message>
        <source>I finished game in Ludo Zarnico. It&apos;s my score :-) Join me and download Ludo Zarnico:</source>
        <translation>Ich habe eine Partie Ludo Zarnico beendet. Das ist mein Ergebnis :-) Spiel mit und lade Ludo Zarnico herunter:</translation>
    </message>
    <message>
        <source>Come play this great game!</source>
        <translation>Spiel dieses tolle Spiel mit!</translation>
    </message>
    <message>
        <source>Motivate</source>
        <translation>Anfeuern</translation>
    </message>
    <message>
        <source>Emoticons</source>
        <translation>Emoticons</translation>
    </message>
    <message>
        <source>Cheers</source>
        <translation>Jubel</translation>
    </message>
    <message>
        <source>Gags</source>
        <translation>Späße</translation>
    </message>
    <message>
        <source>Laughing</source>
        <translation>Lachen</translation>
    </message>
    <message>
        <source>Talking</source>
        <translation>Reden</translation>
    </message>
    <message>
        <source>System (%1)</source>
        <translation>System (%1)</translation>
    </message>
    <message>
        <source>Fair dice ✓</source>
        <translation>Faire Würfel ✓</translation>
    </message>
    <message>
        <source>Dice not proved ✗</source>
        <translation>Würfel nicht bewiesen ✗</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… und %1 weitere</translation>
    </message>
    <message>
        <source>The seed matches the commitment and gives all %1 rolls.</source>
        <translation>Der Startwert passt zur Zusage und ergibt alle %1 Würfe.</translation>
    </message>
    <message>
        <source>Not proved: %1</source>
        <translation>Nicht bewiesen: %1</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Gespeichert unter %1</translation>
    </message>
    <message>
        <source>The proof could not be saved</source>
        <translation>Der Beweis konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Reconnecting to your match…</source>
        <translation>Zurück in deine Partie…</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Neue Verbindung…</translation>
    </message>
    <message>
        <source>back</source>
        <translation>zurück</translation>
    </message>
    <message>
        <source>This name is reserved. Please choose another.</source>
        <translation>Dieser Name ist vergeben. Bitte wähle einen anderen.</translation>
    </message>
    <message>
        <source>Your match ended while you were away: %1 place, %2</source>
        <translation>Deine Partie endete, während du weg warst: %1 Platz, %2</translation>
    </message>
    <message>
        <source>1st</source>
        <translation>1.</translation>
    </message>
    <message>
        <source>2nd</source>
        <translation>2.</translation>
    </message>
    <message>
        <source>3rd</source>
        <translation>3.</translation>
    </message>
    <message>
        <source>4th</source>
        <translation>4.</translation>
    </message>
    <message>
        <source>You do not have enough coins for this pack.</source>
        <translation>Für dieses Paket hast du nicht genug Münzen.</translation>
    </message>
    <message>
        <source>The pack could not be bought. Please try again later.</source>
        <translation>Das Paket konnte nicht gekauft werden. Bitte versuche es später noch einmal.</translation>
    </message>
    <message>
        <source>The free spin is not ready yet.</source>
        <translation>Der Gratis-Dreh ist noch nicht bereit.</translation>
    </message>
    <message>
        <source>You do not have enough coins for a spin.</source>
        <translation>Für einen Dreh hast du nicht genug Münzen.</translation>
    </message>
    <message>
        <source>The wheel could not turn. Please try again later.</source>
        <translation>Das Rad konnte sich nicht drehen. Bitte versuche es später noch einmal.</translation>
    </message>
    <message>
        <source>%1 is yours: its phrases are in the chat of your matches.</source>
        <translation>%1 gehört dir: seine Sätze sind im Chat deiner Partien.</translation>
    </message>
    <message>
        <source>%1 is yours: its emoji are in the chat of your matches.</source>
        <translation>%1 gehört dir: seine Emoji sind im Chat deiner Partien.</translation>
    </message>
</context>
<context>
    <name>Die</name>
    <message>
        <source>Roll the die</source>
        <translation>Würfeln</translation>
    </message>
</context>
<context>
    <name>EmojiPackRow</name>
    <message>
        <source>Price: %1 coins</source>
        <translation>Preis: %1 Münzen</translation>
    </message>
    <message>
        <source>emoji pack</source>
        <translation>Emoji-Paket</translation>
    </message>
</context>
<context>
    <name>FairDiceWindow</name>
    <message>
        <source>Proof of fair dice</source>
        <translation>Beweis fairer Würfel</translation>
    </message>
    <message>
        <source>Fair dice</source>
        <translation>Faire Würfel</translation>
    </message>
    <message>
        <source>Dice not proved</source>
        <translation>Würfel nicht bewiesen</translation>
    </message>
    <message>
        <source>Before the first roll the server sent the fingerprint of its secret seed; after the last it showed the seed. Every roll comes from it.</source>
        <translation>Vor dem ersten Wurf schickte der Server den Fingerabdruck seines geheimen Startwerts, nach dem letzten zeigte er ihn. Jeder Wurf stammt daraus.</translation>
    </message>
    <message>
        <source>Commitment (SHA-256 of the seed)</source>
        <translation>Zusage (SHA-256 des Startwerts)</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>Startwert</translation>
    </message>
    <message>
        <source>Commitment: %1</source>
        <translation>Zusage: %1</translation>
    </message>
    <message>
        <source>Seed: %1</source>
        <translation>Startwert: %1</translation>
    </message>
    <message>
        <source>Rolls, in order</source>
        <translation>Würfe der Reihe nach</translation>
    </message>
    <message>
        <source>Rolls: %1</source>
        <translation>Würfe: %1</translation>
    </message>
    <message>
        <source>Save proof</source>
        <translation>Beweis speichern</translation>
    </message>
    <message>
        <source>Save the proof as a file</source>
        <translation>Den Beweis als Datei speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close the proof</source>
        <translation>Den Beweis schließen</translation>
    </message>
</context>
<context>
    <name>FortuneWheelWindow</name>
    <message>
        <source>Fortune wheel</source>
        <translation>Glücksrad</translation>
    </message>
    <message>
        <source>Your coins: %1</source>
        <translation>Deine Münzen: %1</translation>
    </message>
    <message>
        <source>Next free spin</source>
        <translation>Nächster Gratis-Dreh</translation>
    </message>
    <message>
        <source>Your free spin is waiting</source>
        <translation>Dein Gratis-Dreh wartet</translation>
    </message>
    <message>
        <source>Free spin in</source>
        <translation>Gratis-Dreh in</translation>
    </message>
    <message>
        <source>Spin for free</source>
        <translation>Gratis drehen</translation>
    </message>
    <message>
        <source>Spin the wheel for free</source>
        <translation>Das Rad gratis drehen</translation>
    </message>
    <message>
        <source>Spin for %1 coins</source>
        <translation>Drehen für %1 Münzen</translation>
    </message>
    <message>
        <source>Spin the wheel for %1 coins</source>
        <translation>Das Rad für %1 Münzen drehen</translation>
    </message>
    <message>
        <source>Reset timer</source>
        <translation>Zeit zurücksetzen</translation>
    </message>
    <message>
        <source>Forget the last free spin on this device</source>
        <translation>Den letzten Gratis-Dreh auf diesem Gerät vergessen</translation>
    </message>
</context>
<context>
    <name>FriendRequestDialog</name>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <source>Accept the friend request</source>
        <translation>Die Freundschaftsanfrage annehmen</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Decline the friend request</source>
        <translation>Die Freundschaftsanfrage ablehnen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FriendsPanel</name>
    <message>
        <source>Friends</source>
        <translation>Freunde</translation>
    </message>
    <message>
        <source>Close the friend list</source>
        <translation>Die Freundesliste schließen</translation>
    </message>
    <message>
        <source>⌕ Search by name</source>
        <translation>⌕ Nach Namen suchen</translation>
    </message>
    <message>
        <source>No friends to show yet. Tap an opponent&apos;s picture in a match to add him.</source>
        <translation>Noch keine Freunde. Tippe in einer Partie auf das Bild eines Gegners, um ihn hinzuzufügen.</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Challenge %1 to your private room</source>
        <translation>%1 in deinen privaten Raum herausfordern</translation>
    </message>
    <message>
        <source>Remove %1 from your friends</source>
        <translation>%1 aus deinen Freunden entfernen</translation>
    </message>
    <message>
        <source>Wants to be friends</source>
        <translation>Möchte befreundet sein</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <source>Accept the friend request of %1</source>
        <translation>Die Freundschaftsanfrage von %1 annehmen</translation>
    </message>
    <message>
        <source>Decline the friend request of %1</source>
        <translation>Die Freundschaftsanfrage von %1 ablehnen</translation>
    </message>
    <message>
        <source>on Facebook</source>
        <translation>im sozialen Netzwerk</translation>
    </message>
    <message>
        <source>Invite +250</source>
        <translation>Einladen +250</translation>
    </message>
    <message>
        <source>Invite %1 to the game for 250 coins</source>
        <translation>%1 ins Spiel einladen für 250 Münzen</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Keep this friend</source>
        <translation>Diesen Freund behalten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove this friend</source>
        <translation>Diesen Freund entfernen</translation>
    </message>
</context>
<context>
    <name>GameScene</name>
    <message>
        <source>Leave the match</source>
        <translation>Die Partie verlassen</translation>
    </message>
    <message>
        <source>Open the match menu</source>
        <translation>Das Partiemenü öffnen</translation>
    </message>
    <message>
        <source>✔ Added to your friends</source>
        <translation>✔ Zu deinen Freunden hinzugefügt</translation>
    </message>
</context>
<context>
    <name>GameSetupScreen</name>
    <message>
        <source>Back to the menu</source>
        <translation>Zurück zum Menü</translation>
    </message>
    <message>
        <source>Entry fee</source>
        <translation>Einsatz</translation>
    </message>
    <message>
        <source>Lower entry fee</source>
        <translation>Einsatz senken</translation>
    </message>
    <message>
        <source>Entry fee %1</source>
        <translation>Einsatz %1</translation>
    </message>
    <message>
        <source>Raise entry fee</source>
        <translation>Einsatz erhöhen</translation>
    </message>
    <message>
        <source>Game mode</source>
        <translation>Spielmodus</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Klassisch</translation>
    </message>
    <message>
        <source>Quick: first pawn home wins</source>
        <translation>Schnell: erste Figur im Ziel gewinnt</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Meister</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Find a match</source>
        <translation>Partie suchen</translation>
    </message>
    <message>
        <source>Create a private room</source>
        <translation>Privaten Raum erstellen</translation>
    </message>
    <message>
        <source>Join with a code</source>
        <translation>Mit Code beitreten</translation>
    </message>
</context>
<context>
    <name>InMatchMenu</name>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Close the menu</source>
        <translation>Das Menü schließen</translation>
    </message>
    <message>
        <source>Add friend</source>
        <translation>Als Freund</translation>
    </message>
    <message>
        <source>Add your opponent as a friend</source>
        <translation>Deinen Gegner als Freund hinzufügen</translation>
    </message>
    <message>
        <source>Leave game</source>
        <translation>Partie verlassen</translation>
    </message>
    <message>
        <source>Leave the match</source>
        <translation>Die Partie verlassen</translation>
    </message>
</context>
<context>
    <name>InvitationDialog</name>
    <message>
        <source>Invitation to a private room</source>
        <translation>Einladung in einen privaten Raum</translation>
    </message>
    <message>
        <source>Private room invitation</source>
        <translation>Einladung in privaten Raum</translation>
    </message>
    <message>
        <source>Entry fee</source>
        <translation>Einsatz</translation>
    </message>
    <message>
        <source>Entry fee %1 coins</source>
        <translation>Einsatz %1 Münzen</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Decline the invitation</source>
        <translation>Die Einladung ablehnen</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Beitreten</translation>
    </message>
    <message>
        <source>Accept and join the private room</source>
        <translation>Annehmen und dem privaten Raum beitreten</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close the invitation</source>
        <translation>Die Einladung schließen</translation>
    </message>
</context>
<context>
    <name>LeaveConfirmation</name>
    <message>
        <source>Leave the match? You will lose your entry fee.</source>
        <translation>Die Partie verlassen? Dein Einsatz ist dann verloren.</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>Bleiben</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Verlassen</translation>
    </message>
</context>
<context>
    <name>LoginButton</name>
    <message>
        <source>%1, a new account gets %2 coins</source>
        <translation>%1: ein neues Konto bekommt %2 Münzen</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>LoginSplash</name>
    <message>
        <source>Password not sent: this connection to the server is not encrypted. Use its https:// address.</source>
        <translation>Passwort nicht gesendet: die Verbindung zum Server ist nicht verschlüsselt. Nutze seine https://-Adresse.</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Anmeldung…</translation>
    </message>
    <message>
        <source>Your saved e-mail sign-in was refused. Please sign in again.</source>
        <translation>Deine gespeicherte E-Mail-Anmeldung wurde abgelehnt. Bitte melde dich neu an.</translation>
    </message>
    <message>
        <source>Social network</source>
        <translation>Soziales Netzwerk</translation>
    </message>
    <message>
        <source>Play as guest</source>
        <translation>Als Gast spielen</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Every new account starts with the coins shown.</source>
        <translation>Jedes neue Konto beginnt mit den gezeigten Münzen.</translation>
    </message>
    <message>
        <source>Sign in with e-mail</source>
        <translation>Mit E-Mail anmelden</translation>
    </message>
    <message>
        <source>E-mail address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>The e-mail address or the password is not right.</source>
        <translation>Die E-Mail-Adresse oder das Passwort stimmt nicht.</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Create an account</source>
        <translation>Konto erstellen</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Passwort vergessen?</translation>
    </message>
    <message>
        <source>Password (6 or more)</source>
        <translation>Passwort (mind. 6)</translation>
    </message>
    <message>
        <source>Your name in the game</source>
        <translation>Dein Name im Spiel</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>Reset your password</source>
        <translation>Passwort zurücksetzen</translation>
    </message>
    <message>
        <source>We will send a link to reset your password to this address.</source>
        <translation>Wir senden einen Link zum Zurücksetzen deines Passworts an diese Adresse.</translation>
    </message>
    <message>
        <source>Send e-mail</source>
        <translation>E-Mail senden</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <source>Ludo Zarnico cannot reach its servers. Check your internet connection, then start the game again.</source>
        <translation>Ludo Zarnico erreicht seine Server nicht. Prüfe deine Internetverbindung und starte das Spiel neu.</translation>
    </message>
    <message>
        <source>Quit the game</source>
        <translation>Das Spiel beenden</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Neue Verbindung…</translation>
    </message>
    <message>
        <source>The connection was interrupted. Please wait while the game reconnects.</source>
        <translation>Die Verbindung wurde unterbrochen. Bitte warte, während das Spiel neu verbindet.</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Online matches are coming soon.</source>
        <translation>Online-Partien kommen bald.</translation>
    </message>
    <message>
        <source>Your password could not be saved securely on this device, so you will be asked for it next time.</source>
        <translation>Dein Passwort konnte auf diesem Gerät nicht sicher gespeichert werden, deshalb wirst du beim nächsten Mal danach gefragt.</translation>
    </message>
</context>
<context>
    <name>MatchmakingScreen</name>
    <message>
        <source>Finding players</source>
        <translation>Mitspieler werden gesucht</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Du</translation>
    </message>
    <message>
        <source>Waiting for player %1</source>
        <translation>Warte auf Spieler %1</translation>
    </message>
    <message>
        <source>Opponent %1 has joined</source>
        <translation>Gegner %1 ist da</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Einladen</translation>
    </message>
    <message>
        <source>Invite a friend to seat %1</source>
        <translation>Einen Freund auf Platz %1 einladen</translation>
    </message>
    <message>
        <source>Room code</source>
        <translation>Raumcode</translation>
    </message>
    <message>
        <source>Room code %1</source>
        <translation>Raumcode %1</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Share the room code</source>
        <translation>Den Raumcode teilen</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Start the match</source>
        <translation>Die Partie starten</translation>
    </message>
    <message>
        <source>Leave room</source>
        <translation>Raum verlassen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel the search</source>
        <translation>Die Suche abbrechen</translation>
    </message>
    <message>
        <source>Still looking: bots fill empty seats soon.</source>
        <translation>Suche läuft: bald füllen Bots die freien Plätze.</translation>
    </message>
    <message>
        <source>Hide this message</source>
        <translation>Diese Meldung ausblenden</translation>
    </message>
    <message>
        <source>Could not join</source>
        <translation>Beitritt nicht möglich</translation>
    </message>
    <message>
        <source>The room could not be joined. It may be full or already playing.</source>
        <translation>Dem Raum konnte nicht beigetreten werden. Er ist wohl voll oder spielt schon.</translation>
    </message>
</context>
<context>
    <name>MenuScene</name>
    <message>
        <source>+%1 coins for the video!</source>
        <translation>+%1 Münzen für das Video!</translation>
    </message>
    <message>
        <source>Online play needs you to be signed in. Switch account to sign in again.</source>
        <translation>Online spielen geht nur angemeldet. Wechsle das Konto, um dich neu anzumelden.</translation>
    </message>
    <message>
        <source>The friend list needs you to be signed in. Switch account to sign in again.</source>
        <translation>Die Freundesliste geht nur angemeldet. Wechsle das Konto, um dich neu anzumelden.</translation>
    </message>
    <message>
        <source>The social network is not available right now.</source>
        <translation>Das soziale Netzwerk ist gerade nicht erreichbar.</translation>
    </message>
    <message>
        <source>No video is ready right now. Please try again in a moment.</source>
        <translation>Gerade ist kein Video bereit. Bitte versuche es gleich noch einmal.</translation>
    </message>
    <message>
        <source>The video was closed before its end, so no coins this time.</source>
        <translation>Das Video wurde vor dem Ende geschlossen, diesmal also keine Münzen.</translation>
    </message>
    <message>
        <source>The video could not be shown. Please try again later.</source>
        <translation>Das Video konnte nicht gezeigt werden. Bitte versuche es später noch einmal.</translation>
    </message>
    <message>
        <source>Create a private room first, then challenge a friend from its screen.</source>
        <translation>Erstelle zuerst einen privaten Raum und fordere dann dort einen Freund heraus.</translation>
    </message>
    <message>
        <source>Your card was declined, so nothing was bought.</source>
        <translation>Deine Karte wurde abgelehnt, es wurde nichts gekauft.</translation>
    </message>
    <message>
        <source>The purchase could not be completed, so nothing was bought.</source>
        <translation>Der Kauf konnte nicht abgeschlossen werden, es wurde nichts gekauft.</translation>
    </message>
    <message>
        <source>Edit profile</source>
        <translation>Profil bearbeiten</translation>
    </message>
    <message>
        <source>Your statistics</source>
        <translation>Deine Statistik</translation>
    </message>
    <message>
        <source>✎ Rename</source>
        <translation>✎ Umbenennen</translation>
    </message>
    <message>
        <source>Change name</source>
        <translation>Namen ändern</translation>
    </message>
    <message>
        <source>Coins: %1</source>
        <translation>Münzen: %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Ludo Zarnico</source>
        <translation>Ludo Zarnico</translation>
    </message>
    <message>
        <source>2 Players</source>
        <translation>2 Spieler</translation>
    </message>
    <message>
        <source>Two players</source>
        <translation>Zwei Spieler</translation>
    </message>
    <message>
        <source>4 Players</source>
        <translation>4 Spieler</translation>
    </message>
    <message>
        <source>Four players</source>
        <translation>Vier Spieler</translation>
    </message>
    <message>
        <source>Private room</source>
        <translation>Privater Raum</translation>
    </message>
    <message>
        <source>Quick game</source>
        <translation>Schnelles Spiel</translation>
    </message>
    <message>
        <source>Play offline</source>
        <translation>Offline spielen</translation>
    </message>
    <message>
        <source>Tables</source>
        <translation>Tische</translation>
    </message>
    <message>
        <source>Friends</source>
        <translation>Freunde</translation>
    </message>
    <message>
        <source>Social network</source>
        <translation>Soziales Netzwerk</translation>
    </message>
    <message>
        <source>Link your account to the social network for %1 coins</source>
        <translation>Verknüpfe dein Konto mit dem sozialen Netzwerk für %1 Münzen</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Watch a video for %1 coins</source>
        <translation>Ein Video ansehen für %1 Münzen</translation>
    </message>
    <message>
        <source>Shop</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>Rad</translation>
    </message>
    <message>
        <source>Fortune wheel</source>
        <translation>Glücksrad</translation>
    </message>
    <message>
        <source>Big tables</source>
        <translation>Große Tische</translation>
    </message>
    <message>
        <source>%1 seats • %2</source>
        <translation>%1 Plätze • %2</translation>
    </message>
    <message>
        <source>Table for %1, entry fee %2</source>
        <translation>Tisch für %1, Einsatz %2</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Enjoying the game?</source>
        <translation>Gefällt dir das Spiel?</translation>
    </message>
    <message>
        <source>Tell other players what you think: rate Ludo Zarnico in the store.</source>
        <translation>Sag anderen Spielern deine Meinung: bewerte Ludo Zarnico im Store.</translation>
    </message>
    <message>
        <source>★ Rate now</source>
        <translation>★ Jetzt bewerten</translation>
    </message>
    <message>
        <source>Rate now</source>
        <translation>Jetzt bewerten</translation>
    </message>
    <message>
        <source>Change your name</source>
        <translation>Ändere deinen Namen</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>Name is too short</source>
        <translation>Der Name ist zu kurz</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save the new name</source>
        <translation>Den neuen Namen speichern</translation>
    </message>
    <message>
        <source>Not enough coins</source>
        <translation>Nicht genug Münzen</translation>
    </message>
    <message>
        <source>You do not have enough coins for this. Spin the wheel or buy coins in the shop.</source>
        <translation>Dafür hast du nicht genug Münzen. Dreh am Glücksrad oder kauf Münzen im Shop.</translation>
    </message>
    <message>
        <source>Forget this account?</source>
        <translation>Dieses Konto vergessen?</translation>
    </message>
    <message>
        <source>Keep it</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Keep this account and stay signed in</source>
        <translation>Dieses Konto behalten und angemeldet bleiben</translation>
    </message>
    <message>
        <source>Forget it</source>
        <translation>Vergessen</translation>
    </message>
    <message>
        <source>Forget this account on this device and sign out</source>
        <translation>Dieses Konto auf diesem Gerät vergessen und abmelden</translation>
    </message>
    <message>
        <source>Join with a code</source>
        <translation>Mit Code beitreten</translation>
    </message>
    <message>
        <source>8-digit room code</source>
        <translation>8-stelliger Raumcode</translation>
    </message>
    <message>
        <source>A room code has 8 digits</source>
        <translation>Ein Raumcode hat 8 Ziffern</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Beitreten</translation>
    </message>
    <message>
        <source>Join the room</source>
        <translation>Dem Raum beitreten</translation>
    </message>
    <message>
        <source>No open room has this code. Check it with your friend.</source>
        <translation>Kein offener Raum hat diesen Code. Prüfe ihn mit deinem Freund.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close the message</source>
        <translation>Die Meldung schließen</translation>
    </message>
    <message>
        <source>Coming soon</source>
        <translation>Kommt bald</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Your profile</source>
        <translation>Dein Profil</translation>
    </message>
    <message>
        <source>Your name</source>
        <translation>Dein Name</translation>
    </message>
    <message>
        <source>Choose your avatar</source>
        <translation>Wähle deinen Avatar</translation>
    </message>
    <message>
        <source>Social network picture</source>
        <translation>Bild aus dem sozialen Netzwerk</translation>
    </message>
    <message>
        <source>Avatar %1</source>
        <translation>Avatar %1</translation>
    </message>
    <message>
        <source>Save profile</source>
        <translation>Profil speichern</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>Töne</translation>
    </message>
    <message>
        <source>Vibration</source>
        <translation>Vibration</translation>
    </message>
    <message>
        <source>Free spin reminders</source>
        <translation>Erinnerung an Gratis-Dreh</translation>
    </message>
    <message>
        <source>Friend requests in matches</source>
        <translation>Freundschaftsanfragen in Partien</translation>
    </message>
    <message>
        <source>Private room invitations</source>
        <translation>Einladungen in private Räume</translation>
    </message>
    <message>
        <source>Language: %1</source>
        <translation>Sprache: %1</translation>
    </message>
    <message>
        <source>Language: %1. Press to change it</source>
        <translation>Sprache: %1. Drücken zum Ändern</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>Konto wechseln</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Bildschirmfoto</translation>
    </message>
    <message>
        <source>Take a screenshot</source>
        <translation>Ein Bildschirmfoto machen</translation>
    </message>
    <message>
        <source>Reset settings</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Switch every setting on again</source>
        <translation>Alle Einstellungen wieder einschalten</translation>
    </message>
</context>
<context>
    <name>MenuWindow</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>NoticeCard</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PackBuyButton</name>
    <message>
        <source>Buy %1</source>
        <translation>%1 kaufen</translation>
    </message>
    <message>
        <source>%1: owned</source>
        <translation>%1: gekauft</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Kaufen</translation>
    </message>
</context>
<context>
    <name>Pawn</name>
    <message>
        <source>Pawn %1</source>
        <translation>Figur %1</translation>
    </message>
</context>
<context>
    <name>PlayerInfoContent</name>
    <message>
        <source>Picture of %1</source>
        <translation>Bild von %1</translation>
    </message>
    <message>
        <source>Coins</source>
        <translation>Münzen</translation>
    </message>
    <message>
        <source>Total earnings</source>
        <translation>Gewinne gesamt</translation>
    </message>
    <message>
        <source>Games played</source>
        <translation>Gespielte Partien</translation>
    </message>
    <message>
        <source>Games won</source>
        <translation>Gewonnene Partien</translation>
    </message>
    <message>
        <source>Win rate</source>
        <translation>Siegquote</translation>
    </message>
    <message>
        <source>2-player wins</source>
        <translation>Siege zu zweit</translation>
    </message>
    <message>
        <source>4-player wins</source>
        <translation>Siege zu viert</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>+ Add friend</source>
        <translation>+ Als Freund</translation>
    </message>
    <message>
        <source>Add %1 as a friend</source>
        <translation>%1 als Freund hinzufügen</translation>
    </message>
    <message>
        <source>✎ Edit profile</source>
        <translation>✎ Profil bearbeiten</translation>
    </message>
    <message>
        <source>Edit your profile</source>
        <translation>Dein Profil bearbeiten</translation>
    </message>
</context>
<context>
    <name>PlayerInfoWindow</name>
    <message>
        <source>Player</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Close the player info</source>
        <translation>Die Spielerinfo schließen</translation>
    </message>
</context>
<context>
    <name>PlayerPanel</name>
    <message>
        <source>Player info of %1</source>
        <translation>Spielerinfo von %1</translation>
    </message>
</context>
<context>
    <name>ReplayScene</name>
    <message>
        <source>Master</source>
        <translation>Meister</translation>
    </message>
    <message>
        <source>Quick</source>
        <translation>Schnell</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Klassisch</translation>
    </message>
    <message>
        <source>Bot %1</source>
        <translation>Bot %1</translation>
    </message>
    <message>
        <source>%1 rolled a %2</source>
        <translation>%1 würfelt eine %2</translation>
    </message>
    <message>
        <source>%1 moved pawn %2 by %3</source>
        <translation>%1 zieht Figur %2 um %3</translation>
    </message>
    <message>
        <source>%1 handed the turn on</source>
        <translation>%1 gibt den Zug weiter</translation>
    </message>
    <message>
        <source>%1 finished</source>
        <translation>%1 ist im Ziel</translation>
    </message>
    <message>
        <source>%1 sent a message</source>
        <translation>%1 schreibt eine Nachricht</translation>
    </message>
    <message>
        <source>%1 left the match</source>
        <translation>%1 hat die Partie verlassen</translation>
    </message>
    <message>
        <source>%1 played its turn</source>
        <translation>%1 spielt seinen Zug</translation>
    </message>
    <message>
        <source>The match is about to start</source>
        <translation>Die Partie beginnt gleich</translation>
    </message>
    <message>
        <source>%1 sent an event</source>
        <translation>%1 sendet ein Ereignis</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>Replay</source>
        <translation>Wiederholung</translation>
    </message>
    <message>
        <source>%1 · entry fee %2 · %3 players</source>
        <translation>%1 · Einsatz %2 · %3 Spieler</translation>
    </message>
    <message>
        <source>Place %1</source>
        <translation>Platz %1</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gegangen</translation>
    </message>
    <message>
        <source>Their turn</source>
        <translation>Am Zug</translation>
    </message>
    <message>
        <source>This match cannot be replayed further.</source>
        <translation>Diese Partie lässt sich nicht weiter abspielen.</translation>
    </message>
    <message>
        <source>Finishing order: %1</source>
        <translation>Zieleinlauf: %1</translation>
    </message>
    <message>
        <source>Event %1 of %2 · speed %3×</source>
        <translation>Ereignis %1 von %2 · Tempo %3×</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Start over</source>
        <translation>Von vorn</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Langsamer</translation>
    </message>
    <message>
        <source>Play slower</source>
        <translation>Langsamer abspielen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>One event forward</source>
        <translation>Ein Ereignis weiter</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Schneller</translation>
    </message>
    <message>
        <source>Play faster</source>
        <translation>Schneller abspielen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close the replay</source>
        <translation>Die Wiederholung schließen</translation>
    </message>
    <message>
        <source>Progress of the replay</source>
        <translation>Fortschritt der Wiederholung</translation>
    </message>
</context>
<context>
    <name>ResultsWindow</name>
    <message>
        <source>Results</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Coins this match: %1</source>
        <translation>Münzen dieser Partie: %1</translation>
    </message>
    <message>
        <source>Room code</source>
        <translation>Raumcode</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Share the game</source>
        <translation>Das Spiel teilen</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Bildschirmfoto</translation>
    </message>
    <message>
        <source>Share a screenshot of the results</source>
        <translation>Ein Bildschirmfoto des Ergebnisses teilen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Leave the match</source>
        <translation>Die Partie verlassen</translation>
    </message>
    <message>
        <source>Fair dice ✓</source>
        <translation>Faire Würfel ✓</translation>
    </message>
    <message>
        <source>Fair dice: show the proof</source>
        <translation>Faire Würfel: den Beweis zeigen</translation>
    </message>
</context>
<context>
    <name>SandboxSignIn</name>
    <message>
        <source>Your public profile: name and picture</source>
        <translation>Dein öffentliches Profil: Name und Bild</translation>
    </message>
    <message>
        <source>Your e-mail address</source>
        <translation>Deine E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Your list of friends</source>
        <translation>Deine Freundesliste</translation>
    </message>
    <message>
        <source>Give the new account a name of 1 to 64 characters.</source>
        <translation>Gib dem neuen Konto einen Namen mit 1 bis 64 Zeichen.</translation>
    </message>
    <message>
        <source>Social Sandbox</source>
        <translation>Sozialer Sandkasten</translation>
    </message>
    <message>
        <source>Ludo Zarnico wants to sign you in with your sandbox account.</source>
        <translation>Ludo Zarnico möchte dich mit deinem Sandkasten-Konto anmelden.</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Sign in as %1</source>
        <translation>Als %1 anmelden</translation>
    </message>
    <message>
        <source>A new sandbox account</source>
        <translation>Ein neues Sandkasten-Konto</translation>
    </message>
    <message>
        <source>Make a new sandbox account</source>
        <translation>Ein neues Sandkasten-Konto anlegen</translation>
    </message>
    <message>
        <source>Name of the new account</source>
        <translation>Name des neuen Kontos</translation>
    </message>
    <message>
        <source>Ludo Zarnico asks for</source>
        <translation>Ludo Zarnico bittet um</translation>
    </message>
    <message>
        <source>Untick what you do not want to share. You can sign in without your friends or e-mail address.</source>
        <translation>Nimm den Haken bei allem weg, was du nicht teilen willst. Du kannst dich auch ohne Freunde oder E-Mail-Adresse anmelden.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>ShareWindow</name>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Close the share window</source>
        <translation>Das Teilen-Fenster schließen</translation>
    </message>
    <message>
        <source>The screen capture to share</source>
        <translation>Das Bildschirmfoto zum Teilen</translation>
    </message>
    <message>
        <source>Text to share: %1</source>
        <translation>Text zum Teilen: %1</translation>
    </message>
    <message>
        <source>Copy text</source>
        <translation>Text kopieren</translation>
    </message>
    <message>
        <source>Copy the text to the clipboard</source>
        <translation>Den Text in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Save picture…</source>
        <translation>Bild speichern…</translation>
    </message>
    <message>
        <source>Save the picture to a file</source>
        <translation>Das Bild in eine Datei speichern</translation>
    </message>
    <message>
        <source>Send by e-mail</source>
        <translation>Per E-Mail senden</translation>
    </message>
    <message>
        <source>Write an e-mail with the text</source>
        <translation>Eine E-Mail mit dem Text schreiben</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Save the picture</source>
        <translation>Das Bild speichern</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
</context>
<context>
    <name>ShopTab</name>
    <message>
        <source>%1 tab</source>
        <translation>Reiter %1</translation>
    </message>
</context>
<context>
    <name>ShopWindow</name>
    <message>
        <source>Shop</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Coins: %1</source>
        <translation>Münzen: %1</translation>
    </message>
    <message>
        <source>Coins</source>
        <translation>Münzen</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>Emoji</translation>
    </message>
    <message>
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Kaufen</translation>
    </message>
    <message>
        <source>Buy this pack</source>
        <translation>Dieses Paket kaufen</translation>
    </message>
</context>
<context>
    <name>StorePurchaseWindow</name>
    <message>
        <source>Sandbox store</source>
        <translation>Sandkasten-Store</translation>
    </message>
    <message>
        <source>%1 coins</source>
        <translation>%1 Münzen</translation>
    </message>
    <message>
        <source>Product: %1</source>
        <translation>Produkt: %1</translation>
    </message>
    <message>
        <source>Price: %1</source>
        <translation>Preis: %1</translation>
    </message>
    <message>
        <source>Confirm purchase</source>
        <translation>Kauf bestätigen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Decline card</source>
        <translation>Karte ablehnen</translation>
    </message>
    <message>
        <source>Pay with a card that is declined</source>
        <translation>Mit einer Karte zahlen, die abgelehnt wird</translation>
    </message>
</context>
</TS>
