<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>AdCard</name>
    <message>
        <source>Picture of the game board</source>
        <translation>Image du plateau de jeu</translation>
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
        <translation>Publicité : %1</translation>
    </message>
    <message>
        <source>House advertisement</source>
        <translation>Publicité maison</translation>
    </message>
    <message>
        <source>Close ✕</source>
        <translation>Fermer ✕</translation>
    </message>
    <message>
        <source>Close the advertisement</source>
        <translation>Fermer la publicité</translation>
    </message>
    <message>
        <source>You can close this in a moment</source>
        <translation>Tu pourras fermer dans un instant</translation>
    </message>
    <message>
        <source>Video advertisement: %1</source>
        <translation>Publicité vidéo : %1</translation>
    </message>
    <message>
        <source>Video · watch to the end for coins</source>
        <translation>Vidéo · regarde jusqu’au bout pour des pièces</translation>
    </message>
    <message>
        <source>%1 seconds left</source>
        <translation>Encore %1 secondes</translation>
    </message>
    <message>
        <source>Closing now skips the reward</source>
        <translation>Fermer maintenant, c’est renoncer à la récompense</translation>
    </message>
    <message>
        <source>Collecting your reward…</source>
        <translation>Récompense en cours…</translation>
    </message>
    <message>
        <source>Skip ✕</source>
        <translation>Passer ✕</translation>
    </message>
    <message>
        <source>Close the video and skip the reward</source>
        <translation>Fermer la vidéo sans la récompense</translation>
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
        <translation>Prix : %1 pièces</translation>
    </message>
</context>
<context>
    <name>CoinPackRow</name>
    <message>
        <source>%1 coins</source>
        <translation>%1 pièces</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Acheter</translation>
    </message>
    <message>
        <source>Buy %1 coins</source>
        <translation>Acheter %1 pièces</translation>
    </message>
</context>
<context>
    <name>Core</name>
    <message>
        <source>Online matches are coming soon.</source>
        <translation>Les parties en ligne arrivent bientôt.</translation>
    </message>
    <message>
        <source>Third six: turn lost</source>
        <translation>Troisième six : tour perdu</translation>
    </message>
    <message>
        <source>Six! Extra roll</source>
        <translation>Six ! Relance</translation>
    </message>
    <message>
        <source>Captured! Extra roll</source>
        <translation>Capturé ! Relance</translation>
    </message>
    <message>
        <source>All pawns home!</source>
        <translation>Tous les pions à la maison !</translation>
    </message>
    <message>
        <source>Home! Extra roll</source>
        <translation>Arrivé ! Relance</translation>
    </message>
    <message>
        <source>CHAT</source>
        <translation>CHAT</translation>
    </message>
    <message>
        <source>You won</source>
        <translation>Tu as gagné</translation>
    </message>
    <message>
        <source>You finished 2nd</source>
        <translation>Tu finis 2e</translation>
    </message>
    <message>
        <source>You finished 3rd</source>
        <translation>Tu finis 3e</translation>
    </message>
    <message>
        <source>You finished 4th</source>
        <translation>Tu finis 4e</translation>
    </message>
    <message>
        <source>You lost</source>
        <translation>Tu as perdu</translation>
    </message>
    <message>
        <source>%1 left the match</source>
        <translation>%1 a quitté la partie</translation>
    </message>
    <message>
        <source>X</source>
        <extracomment>The chat button while the chat window is open: closes it.</extracomment>
        <translation>X</translation>
    </message>
    <message>
        <source>Share via</source>
        <translation>Partager via</translation>
    </message>
    <message>
        <source>Emoji pack %1</source>
        <translation>Pack d’émojis %1</translation>
    </message>
    <message>
        <source>Choose an avatar</source>
        <translation>Choisis un avatar</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>En ligne</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>Request sent</source>
        <translation>Demande envoyée</translation>
    </message>
    <message>
        <source>The friend request could not be accepted. Try again in a moment.</source>
        <translation>La demande d’ami n’a pas pu être acceptée. Réessaie dans un instant.</translation>
    </message>
    <message>
        <source>Remove %1 from your friends?</source>
        <translation>Retirer %1 de tes amis ?</translation>
    </message>
    <message>
        <source>Create a private room first, then challenge a friend from its screen.</source>
        <translation>Crée d’abord un salon privé, puis défie un ami depuis son écran.</translation>
    </message>
    <message>
        <source>Fortune wheel layout refused: %1</source>
        <translation>Disposition de la roue refusée : %1</translation>
    </message>
    <message>
        <source>Ready!</source>
        <translation>Prêt !</translation>
    </message>
    <message>
        <source>1 Video = %1 Coins</source>
        <translation>1 vidéo = %1 pièces</translation>
    </message>
    <message>
        <source>Game setup is coming soon</source>
        <translation>La configuration de partie arrive bientôt</translation>
    </message>
    <message>
        <source>The table list is coming soon</source>
        <translation>La liste des tables arrive bientôt</translation>
    </message>
    <message>
        <source>Online play needs you to be signed in. Switch account to sign in again.</source>
        <translation>Le jeu en ligne demande d’être connecté. Change de compte pour te reconnecter.</translation>
    </message>
    <message>
        <source>The friend list needs you to be signed in. Switch account to sign in again.</source>
        <translation>La liste d’amis demande d’être connecté. Change de compte pour te reconnecter.</translation>
    </message>
    <message>
        <source>The social network is not available right now.</source>
        <translation>Le réseau social n’est pas disponible pour le moment.</translation>
    </message>
    <message>
        <source>Your guest account is kept on this device only. Forgetting it loses its name and its %1 coins for good: link your account first to keep your coins.</source>
        <translation>Ton compte invité n’existe que sur cet appareil. L’oublier efface pour de bon son nom et ses %1 pièces : relie d’abord ton compte pour garder tes pièces.</translation>
    </message>
    <message>
        <source>The shop is coming soon</source>
        <translation>La boutique arrive bientôt</translation>
    </message>
    <message>
        <source>No video is ready right now. Please try again in a moment.</source>
        <translation>Aucune vidéo n’est prête. Réessaie dans un instant.</translation>
    </message>
    <message>
        <source>The video was closed before its end, so no coins this time.</source>
        <translation>La vidéo a été fermée avant la fin : pas de pièces cette fois.</translation>
    </message>
    <message>
        <source>The video could not be shown. Please try again later.</source>
        <translation>La vidéo n’a pas pu être affichée. Réessaie plus tard.</translation>
    </message>
    <message>
        <source>+%1 coins for the video!</source>
        <translation>+%1 pièces pour la vidéo !</translation>
    </message>
    <message>
        <source>The fortune wheel is coming soon</source>
        <translation>La roue de la fortune arrive bientôt</translation>
    </message>
    <message>
        <source>Name is too short</source>
        <translation>Le nom est trop court</translation>
    </message>
    <message>
        <source>Name is too long: at most %1 characters</source>
        <translation>Le nom est trop long : %1 caractères au plus</translation>
    </message>
    <message>
        <source>Name cannot contain ; or control characters</source>
        <translation>Le nom ne peut contenir ni ; ni caractères de contrôle</translation>
    </message>
    <message>
        <source>Fetching...</source>
        <translation>Chargement...</translation>
    </message>
    <message>
        <source>Two Players</source>
        <translation>Deux joueurs</translation>
    </message>
    <message>
        <source>Four Players</source>
        <translation>Quatre joueurs</translation>
    </message>
    <message>
        <source>Private Room</source>
        <translation>Salon privé</translation>
    </message>
    <message>
        <source>The room could not be created.</source>
        <translation>Le salon n’a pas pu être créé.</translation>
    </message>
    <message>
        <source>The room could not be joined.</source>
        <translation>Impossible de rejoindre le salon.</translation>
    </message>
    <message>
        <source>That room has closed.</source>
        <translation>Ce salon est fermé.</translation>
    </message>
    <message>
        <source>The room could not be joined. It may be full or already playing.</source>
        <translation>Impossible de rejoindre le salon. Il est peut-être plein ou déjà en partie.</translation>
    </message>
    <message>
        <source>The room&apos;s creator left.</source>
        <translation>Le créateur du salon est parti.</translation>
    </message>
    <message>
        <source>%1 invite you to private room.</source>
        <translation>%1 t’invite dans un salon privé.</translation>
    </message>
    <message>
        <source>%1 want to add you to Friends</source>
        <translation>%1 veut t’ajouter à ses amis</translation>
    </message>
    <message>
        <source>The connection to the server was lost. Signing you in again...</source>
        <translation>La connexion au serveur est perdue. Reconnexion en cours...</translation>
    </message>
    <message>
        <source>The server cannot be reached. The game keeps trying and signs you in again as soon as it is back.</source>
        <translation>Le serveur est injoignable. Le jeu réessaie et te reconnecte dès son retour.</translation>
    </message>
    <message>
        <source>Your password could not be saved securely on this device, so you will be asked for it next time.</source>
        <translation>Ton mot de passe n’a pas pu être enregistré en sécurité sur cet appareil : il te sera redemandé la prochaine fois.</translation>
    </message>
    <message>
        <source>Invalid input specified</source>
        <translation>Saisie non valide</translation>
    </message>
    <message>
        <source>The service is unavailable</source>
        <translation>Le service est indisponible</translation>
    </message>
    <message>
        <source>Account with specified email doesn&apos;t exist</source>
        <translation>Aucun compte n’existe avec cette adresse e-mail</translation>
    </message>
    <message>
        <source>Email sent to your address. Check your inbox</source>
        <translation>E-mail envoyé à ton adresse. Regarde ta boîte de réception</translation>
    </message>
    <message>
        <source>Your friend has not accepted your friend request yet, so the challenge was not sent. Share the room code instead.</source>
        <translation>Ton ami n’a pas encore accepté ta demande, le défi n’a donc pas été envoyé. Partage plutôt le code du salon.</translation>
    </message>
    <message>
        <source>Your card was declined, so nothing was bought.</source>
        <translation>Ta carte a été refusée : rien n’a été acheté.</translation>
    </message>
    <message>
        <source>The purchase could not be completed, so nothing was bought.</source>
        <translation>L’achat n’a pas pu aboutir : rien n’a été acheté.</translation>
    </message>
    <message>
        <source>Owned</source>
        <translation>Possédé</translation>
    </message>
    <message>
        <source>Buy %1 for %2 coins?</source>
        <translation>Acheter %1 pour %2 pièces ?</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Invite a friend from the social network in Friends: %1 coins for each invitation.</source>
        <translation>Invite un ami du réseau social dans Amis : %1 pièces par invitation.</translation>
    </message>
    <message>
        <source>Get your FREE fortune spin!</source>
        <translation>Viens faire ton tour de roue GRATUIT !</translation>
    </message>
    <message>
        <source>I&apos;m playing Ludo Zarnico!. Available on Android and iOS.</source>
        <translation>Je joue à Ludo Zarnico ! Disponible sur Android et iOS.</translation>
    </message>
    <message>
        <source>Join me in Ludo Zarnico. My PRIVATE ROOM CODE is:</source>
        <translation>Rejoins-moi sur Ludo Zarnico. Mon CODE DE SALON PRIVÉ est :</translation>
    </message>
    <message>
        <source>Download Ludo Zarnico from:</source>
        <translation>Télécharge Ludo Zarnico ici :</translation>
    </message>
    <message>
        <source>I finished game in Ludo Zarnico. It&apos;s my score :-) Join me and download Ludo Zarnico:</source>
        <translation>J’ai fini une partie de Ludo Zarnico. Voici mon score :-) Rejoins-moi et télécharge Ludo Zarnico :</translation>
    </message>
    <message>
        <source>Come play this great game!</source>
        <translation>Viens jouer à ce super jeu !</translation>
    </message>
    <message>
        <source>Motivate</source>
        <translation>Motiver</translation>
    </message>
    <message>
        <source>Emoticons</source>
        <translation>Émoticônes</translation>
    </message>
    <message>
        <source>Cheers</source>
        <translation>Bravos</translation>
    </message>
    <message>
        <source>Gags</source>
        <translation>Blagues</translation>
    </message>
    <message>
        <source>Laughing</source>
        <translation>Rires</translation>
    </message>
    <message>
        <source>Talking</source>
        <translation>Paroles</translation>
    </message>
    <message>
        <source>System (%1)</source>
        <translation>Système (%1)</translation>
    </message>
    <message>
        <source>Fair dice ✓</source>
        <translation>Dés équitables ✓</translation>
    </message>
    <message>
        <source>Dice not proved ✗</source>
        <translation>Dés non prouvés ✗</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… et %1 de plus</translation>
    </message>
    <message>
        <source>The seed matches the commitment and gives all %1 rolls.</source>
        <translation>La graine correspond à l’engagement et donne les %1 lancers.</translation>
    </message>
    <message>
        <source>Not proved: %1</source>
        <translation>Non prouvé : %1</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Enregistré dans %1</translation>
    </message>
    <message>
        <source>The proof could not be saved</source>
        <translation>La preuve n’a pas pu être enregistrée</translation>
    </message>
    <message>
        <source>Reconnecting to your match…</source>
        <translation>Retour dans ta partie…</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Reconnexion…</translation>
    </message>
    <message>
        <source>back</source>
        <translation>de retour</translation>
    </message>
    <message>
        <source>This name is reserved. Please choose another.</source>
        <translation>Ce nom est réservé. Choisis-en un autre.</translation>
    </message>
    <message>
        <source>Your match ended while you were away: %1 place, %2</source>
        <translation>Ta partie s’est terminée pendant ton absence : %1 place, %2</translation>
    </message>
    <message>
        <source>1st</source>
        <translation>1re</translation>
    </message>
    <message>
        <source>2nd</source>
        <translation>2e</translation>
    </message>
    <message>
        <source>3rd</source>
        <translation>3e</translation>
    </message>
    <message>
        <source>4th</source>
        <translation>4e</translation>
    </message>
    <message>
        <source>You do not have enough coins for this pack.</source>
        <translation>Tu n’as pas assez de pièces pour ce pack.</translation>
    </message>
    <message>
        <source>The pack could not be bought. Please try again later.</source>
        <translation>Le pack n’a pas pu être acheté. Réessaie plus tard.</translation>
    </message>
    <message>
        <source>The free spin is not ready yet.</source>
        <translation>Le tour gratuit n’est pas encore prêt.</translation>
    </message>
    <message>
        <source>You do not have enough coins for a spin.</source>
        <translation>Tu n’as pas assez de pièces pour un tour.</translation>
    </message>
    <message>
        <source>The wheel could not turn. Please try again later.</source>
        <translation>La roue n’a pas pu tourner. Réessaie plus tard.</translation>
    </message>
    <message>
        <source>%1 is yours: its phrases are in the chat of your matches.</source>
        <translation>%1 est à toi : ses phrases sont dans le chat de tes parties.</translation>
    </message>
    <message>
        <source>%1 is yours: its emoji are in the chat of your matches.</source>
        <translation>%1 est à toi : ses émojis sont dans le chat de tes parties.</translation>
    </message>
</context>
<context>
    <name>Die</name>
    <message>
        <source>Roll the die</source>
        <translation>Lancer le dé</translation>
    </message>
</context>
<context>
    <name>EmojiPackRow</name>
    <message>
        <source>Price: %1 coins</source>
        <translation>Prix : %1 pièces</translation>
    </message>
    <message>
        <source>emoji pack</source>
        <translation>pack d’émojis</translation>
    </message>
</context>
<context>
    <name>FairDiceWindow</name>
    <message>
        <source>Proof of fair dice</source>
        <translation>Preuve de dés équitables</translation>
    </message>
    <message>
        <source>Fair dice</source>
        <translation>Dés équitables</translation>
    </message>
    <message>
        <source>Dice not proved</source>
        <translation>Dés non prouvés</translation>
    </message>
    <message>
        <source>Before the first roll the server sent the fingerprint of its secret seed; after the last it showed the seed. Every roll comes from it.</source>
        <translation>Avant le premier lancer, le serveur a envoyé l’empreinte de sa graine secrète ; après le dernier, il l’a montrée. Chaque lancer en découle.</translation>
    </message>
    <message>
        <source>Commitment (SHA-256 of the seed)</source>
        <translation>Engagement (SHA-256 de la graine)</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>Graine</translation>
    </message>
    <message>
        <source>Commitment: %1</source>
        <translation>Engagement : %1</translation>
    </message>
    <message>
        <source>Seed: %1</source>
        <translation>Graine : %1</translation>
    </message>
    <message>
        <source>Rolls, in order</source>
        <translation>Lancers, dans l’ordre</translation>
    </message>
    <message>
        <source>Rolls: %1</source>
        <translation>Lancers : %1</translation>
    </message>
    <message>
        <source>Save proof</source>
        <translation>Enregistrer la preuve</translation>
    </message>
    <message>
        <source>Save the proof as a file</source>
        <translation>Enregistrer la preuve dans un fichier</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Close the proof</source>
        <translation>Fermer la preuve</translation>
    </message>
</context>
<context>
    <name>FortuneWheelWindow</name>
    <message>
        <source>Fortune wheel</source>
        <translation>Roue de la fortune</translation>
    </message>
    <message>
        <source>Your coins: %1</source>
        <translation>Tes pièces : %1</translation>
    </message>
    <message>
        <source>Next free spin</source>
        <translation>Prochain tour gratuit</translation>
    </message>
    <message>
        <source>Your free spin is waiting</source>
        <translation>Ton tour gratuit t’attend</translation>
    </message>
    <message>
        <source>Free spin in</source>
        <translation>Tour gratuit dans</translation>
    </message>
    <message>
        <source>Spin for free</source>
        <translation>Tourner gratuitement</translation>
    </message>
    <message>
        <source>Spin the wheel for free</source>
        <translation>Tourner la roue gratuitement</translation>
    </message>
    <message>
        <source>Spin for %1 coins</source>
        <translation>Tourner pour %1 pièces</translation>
    </message>
    <message>
        <source>Spin the wheel for %1 coins</source>
        <translation>Tourner la roue pour %1 pièces</translation>
    </message>
    <message>
        <source>Reset timer</source>
        <translation>Remettre le délai à zéro</translation>
    </message>
    <message>
        <source>Forget the last free spin on this device</source>
        <translation>Oublier le dernier tour gratuit sur cet appareil</translation>
    </message>
</context>
<context>
    <name>FriendRequestDialog</name>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
    <message>
        <source>Accept the friend request</source>
        <translation>Accepter la demande d’ami</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Pas maintenant</translation>
    </message>
    <message>
        <source>Decline the friend request</source>
        <translation>Refuser la demande d’ami</translation>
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
        <translation>Amis</translation>
    </message>
    <message>
        <source>Close the friend list</source>
        <translation>Fermer la liste d’amis</translation>
    </message>
    <message>
        <source>⌕ Search by name</source>
        <translation>⌕ Chercher par nom</translation>
    </message>
    <message>
        <source>No friends to show yet. Tap an opponent&apos;s picture in a match to add him.</source>
        <translation>Pas encore d’amis. Touche la photo d’un adversaire en partie pour l’ajouter.</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Jouer</translation>
    </message>
    <message>
        <source>Challenge %1 to your private room</source>
        <translation>Défier %1 dans ton salon privé</translation>
    </message>
    <message>
        <source>Remove %1 from your friends</source>
        <translation>Retirer %1 de tes amis</translation>
    </message>
    <message>
        <source>Wants to be friends</source>
        <translation>Veut être ton ami</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Accepter</translation>
    </message>
    <message>
        <source>Accept the friend request of %1</source>
        <translation>Accepter la demande d’ami de %1</translation>
    </message>
    <message>
        <source>Decline the friend request of %1</source>
        <translation>Refuser la demande d’ami de %1</translation>
    </message>
    <message>
        <source>on Facebook</source>
        <translation>sur le réseau social</translation>
    </message>
    <message>
        <source>Invite +250</source>
        <translation>Inviter +250</translation>
    </message>
    <message>
        <source>Invite %1 to the game for 250 coins</source>
        <translation>Inviter %1 au jeu pour 250 pièces</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Garder</translation>
    </message>
    <message>
        <source>Keep this friend</source>
        <translation>Garder cet ami</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Remove this friend</source>
        <translation>Retirer cet ami</translation>
    </message>
</context>
<context>
    <name>GameScene</name>
    <message>
        <source>Leave the match</source>
        <translation>Quitter la partie</translation>
    </message>
    <message>
        <source>Open the match menu</source>
        <translation>Ouvrir le menu de la partie</translation>
    </message>
    <message>
        <source>✔ Added to your friends</source>
        <translation>✔ Ajouté à tes amis</translation>
    </message>
</context>
<context>
    <name>GameSetupScreen</name>
    <message>
        <source>Back to the menu</source>
        <translation>Retour au menu</translation>
    </message>
    <message>
        <source>Entry fee</source>
        <translation>Mise</translation>
    </message>
    <message>
        <source>Lower entry fee</source>
        <translation>Baisser la mise</translation>
    </message>
    <message>
        <source>Entry fee %1</source>
        <translation>Mise %1</translation>
    </message>
    <message>
        <source>Raise entry fee</source>
        <translation>Augmenter la mise</translation>
    </message>
    <message>
        <source>Game mode</source>
        <translation>Mode de jeu</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Classique</translation>
    </message>
    <message>
        <source>Quick: first pawn home wins</source>
        <translation>Rapide : le premier pion arrivé gagne</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Maître</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Jouer</translation>
    </message>
    <message>
        <source>Find a match</source>
        <translation>Trouver une partie</translation>
    </message>
    <message>
        <source>Create a private room</source>
        <translation>Créer un salon privé</translation>
    </message>
    <message>
        <source>Join with a code</source>
        <translation>Rejoindre avec un code</translation>
    </message>
</context>
<context>
    <name>InMatchMenu</name>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Close the menu</source>
        <translation>Fermer le menu</translation>
    </message>
    <message>
        <source>Add friend</source>
        <translation>Ajouter ami</translation>
    </message>
    <message>
        <source>Add your opponent as a friend</source>
        <translation>Ajouter ton adversaire comme ami</translation>
    </message>
    <message>
        <source>Leave game</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Leave the match</source>
        <translation>Quitter la partie</translation>
    </message>
</context>
<context>
    <name>InvitationDialog</name>
    <message>
        <source>Invitation to a private room</source>
        <translation>Invitation dans un salon privé</translation>
    </message>
    <message>
        <source>Private room invitation</source>
        <translation>Invitation salon privé</translation>
    </message>
    <message>
        <source>Entry fee</source>
        <translation>Mise</translation>
    </message>
    <message>
        <source>Entry fee %1 coins</source>
        <translation>Mise %1 pièces</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Decline the invitation</source>
        <translation>Refuser l’invitation</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Rejoindre</translation>
    </message>
    <message>
        <source>Accept and join the private room</source>
        <translation>Accepter et rejoindre le salon privé</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close the invitation</source>
        <translation>Fermer l’invitation</translation>
    </message>
</context>
<context>
    <name>LeaveConfirmation</name>
    <message>
        <source>Leave the match? You will lose your entry fee.</source>
        <translation>Quitter la partie ? Tu perdras ta mise.</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>Rester</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>LoginButton</name>
    <message>
        <source>%1, a new account gets %2 coins</source>
        <translation>%1 : un nouveau compte reçoit %2 pièces</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>LoginSplash</name>
    <message>
        <source>Password not sent: this connection to the server is not encrypted. Use its https:// address.</source>
        <translation>Mot de passe non envoyé : la connexion au serveur n’est pas chiffrée. Utilise son adresse https://.</translation>
    </message>
    <message>
        <source>Signing in…</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>Your saved e-mail sign-in was refused. Please sign in again.</source>
        <translation>Ta connexion e-mail enregistrée a été refusée. Reconnecte-toi.</translation>
    </message>
    <message>
        <source>Social network</source>
        <translation>Réseau social</translation>
    </message>
    <message>
        <source>Play as guest</source>
        <translation>Jouer en invité</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Every new account starts with the coins shown.</source>
        <translation>Tout nouveau compte reçoit ces pièces.</translation>
    </message>
    <message>
        <source>Sign in with e-mail</source>
        <translation>Connexion par e-mail</translation>
    </message>
    <message>
        <source>E-mail address</source>
        <translation>Adresse e-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>The e-mail address or the password is not right.</source>
        <translation>L’adresse e-mail ou le mot de passe est incorrect.</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Create an account</source>
        <translation>Créer un compte</translation>
    </message>
    <message>
        <source>Forgot password?</source>
        <translation>Mot de passe oublié ?</translation>
    </message>
    <message>
        <source>Password (6 or more)</source>
        <translation>Mot de passe (6 ou plus)</translation>
    </message>
    <message>
        <source>Your name in the game</source>
        <translation>Ton nom dans le jeu</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>S’inscrire</translation>
    </message>
    <message>
        <source>Reset your password</source>
        <translation>Réinitialiser le mot de passe</translation>
    </message>
    <message>
        <source>We will send a link to reset your password to this address.</source>
        <translation>Nous enverrons à cette adresse un lien pour réinitialiser ton mot de passe.</translation>
    </message>
    <message>
        <source>Send e-mail</source>
        <translation>Envoyer l’e-mail</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Pas de connexion</translation>
    </message>
    <message>
        <source>Ludo Zarnico cannot reach its servers. Check your internet connection, then start the game again.</source>
        <translation>Ludo Zarnico ne joint pas ses serveurs. Vérifie ta connexion Internet, puis relance le jeu.</translation>
    </message>
    <message>
        <source>Quit the game</source>
        <translation>Quitter le jeu</translation>
    </message>
    <message>
        <source>Reconnecting…</source>
        <translation>Reconnexion…</translation>
    </message>
    <message>
        <source>The connection was interrupted. Please wait while the game reconnects.</source>
        <translation>La connexion a été interrompue. Patiente pendant que le jeu se reconnecte.</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Online matches are coming soon.</source>
        <translation>Les parties en ligne arrivent bientôt.</translation>
    </message>
    <message>
        <source>Your password could not be saved securely on this device, so you will be asked for it next time.</source>
        <translation>Ton mot de passe n’a pas pu être enregistré en sécurité sur cet appareil : il te sera redemandé la prochaine fois.</translation>
    </message>
</context>
<context>
    <name>MatchmakingScreen</name>
    <message>
        <source>Finding players</source>
        <translation>Recherche de joueurs</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Toi</translation>
    </message>
    <message>
        <source>Waiting for player %1</source>
        <translation>En attente du joueur %1</translation>
    </message>
    <message>
        <source>Opponent %1 has joined</source>
        <translation>L’adversaire %1 est arrivé</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Inviter</translation>
    </message>
    <message>
        <source>Invite a friend to seat %1</source>
        <translation>Inviter un ami à la place %1</translation>
    </message>
    <message>
        <source>Room code</source>
        <translation>Code du salon</translation>
    </message>
    <message>
        <source>Room code %1</source>
        <translation>Code du salon %1</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Share the room code</source>
        <translation>Partager le code du salon</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Lancer</translation>
    </message>
    <message>
        <source>Start the match</source>
        <translation>Lancer la partie</translation>
    </message>
    <message>
        <source>Leave room</source>
        <translation>Quitter le salon</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Cancel the search</source>
        <translation>Annuler la recherche</translation>
    </message>
    <message>
        <source>Still looking: bots fill empty seats soon.</source>
        <translation>Recherche en cours : des bots prendront bientôt les places libres.</translation>
    </message>
    <message>
        <source>Hide this message</source>
        <translation>Masquer ce message</translation>
    </message>
    <message>
        <source>Could not join</source>
        <translation>Impossible de rejoindre</translation>
    </message>
    <message>
        <source>The room could not be joined. It may be full or already playing.</source>
        <translation>Impossible de rejoindre le salon. Il est peut-être plein ou déjà en partie.</translation>
    </message>
</context>
<context>
    <name>MenuScene</name>
    <message>
        <source>+%1 coins for the video!</source>
        <translation>+%1 pièces pour la vidéo !</translation>
    </message>
    <message>
        <source>Online play needs you to be signed in. Switch account to sign in again.</source>
        <translation>Le jeu en ligne demande d’être connecté. Change de compte pour te reconnecter.</translation>
    </message>
    <message>
        <source>The friend list needs you to be signed in. Switch account to sign in again.</source>
        <translation>La liste d’amis demande d’être connecté. Change de compte pour te reconnecter.</translation>
    </message>
    <message>
        <source>The social network is not available right now.</source>
        <translation>Le réseau social n’est pas disponible pour le moment.</translation>
    </message>
    <message>
        <source>No video is ready right now. Please try again in a moment.</source>
        <translation>Aucune vidéo n’est prête. Réessaie dans un instant.</translation>
    </message>
    <message>
        <source>The video was closed before its end, so no coins this time.</source>
        <translation>La vidéo a été fermée avant la fin : pas de pièces cette fois.</translation>
    </message>
    <message>
        <source>The video could not be shown. Please try again later.</source>
        <translation>La vidéo n’a pas pu être affichée. Réessaie plus tard.</translation>
    </message>
    <message>
        <source>Create a private room first, then challenge a friend from its screen.</source>
        <translation>Crée d’abord un salon privé, puis défie un ami depuis son écran.</translation>
    </message>
    <message>
        <source>Your card was declined, so nothing was bought.</source>
        <translation>Ta carte a été refusée : rien n’a été acheté.</translation>
    </message>
    <message>
        <source>The purchase could not be completed, so nothing was bought.</source>
        <translation>L’achat n’a pas pu aboutir : rien n’a été acheté.</translation>
    </message>
    <message>
        <source>Edit profile</source>
        <translation>Modifier le profil</translation>
    </message>
    <message>
        <source>Your statistics</source>
        <translation>Tes statistiques</translation>
    </message>
    <message>
        <source>✎ Rename</source>
        <translation>✎ Renommer</translation>
    </message>
    <message>
        <source>Change name</source>
        <translation>Changer de nom</translation>
    </message>
    <message>
        <source>Coins: %1</source>
        <translation>Pièces : %1</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Ludo Zarnico</source>
        <translation>Ludo Zarnico</translation>
    </message>
    <message>
        <source>2 Players</source>
        <translation>2 joueurs</translation>
    </message>
    <message>
        <source>Two players</source>
        <translation>Deux joueurs</translation>
    </message>
    <message>
        <source>4 Players</source>
        <translation>4 joueurs</translation>
    </message>
    <message>
        <source>Four players</source>
        <translation>Quatre joueurs</translation>
    </message>
    <message>
        <source>Private room</source>
        <translation>Salon privé</translation>
    </message>
    <message>
        <source>Quick game</source>
        <translation>Partie rapide</translation>
    </message>
    <message>
        <source>Play offline</source>
        <translation>Jouer hors ligne</translation>
    </message>
    <message>
        <source>Tables</source>
        <translation>Tables</translation>
    </message>
    <message>
        <source>Friends</source>
        <translation>Amis</translation>
    </message>
    <message>
        <source>Social network</source>
        <translation>Réseau social</translation>
    </message>
    <message>
        <source>Link your account to the social network for %1 coins</source>
        <translation>Relie ton compte au réseau social pour %1 pièces</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Watch a video for %1 coins</source>
        <translation>Regarder une vidéo pour %1 pièces</translation>
    </message>
    <message>
        <source>Shop</source>
        <translation>Boutique</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>Roue</translation>
    </message>
    <message>
        <source>Fortune wheel</source>
        <translation>Roue de la fortune</translation>
    </message>
    <message>
        <source>Big tables</source>
        <translation>Grandes tables</translation>
    </message>
    <message>
        <source>%1 seats • %2</source>
        <translation>%1 places • %2</translation>
    </message>
    <message>
        <source>Table for %1, entry fee %2</source>
        <translation>Table pour %1, mise %2</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Enjoying the game?</source>
        <translation>Le jeu te plaît ?</translation>
    </message>
    <message>
        <source>Tell other players what you think: rate Ludo Zarnico in the store.</source>
        <translation>Dis aux autres joueurs ce que tu en penses : note Ludo Zarnico dans la boutique d’applications.</translation>
    </message>
    <message>
        <source>★ Rate now</source>
        <translation>★ Noter</translation>
    </message>
    <message>
        <source>Rate now</source>
        <translation>Noter maintenant</translation>
    </message>
    <message>
        <source>Change your name</source>
        <translation>Change ton nom</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Nouveau nom</translation>
    </message>
    <message>
        <source>Name is too short</source>
        <translation>Le nom est trop court</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save the new name</source>
        <translation>Enregistrer le nouveau nom</translation>
    </message>
    <message>
        <source>Not enough coins</source>
        <translation>Pas assez de pièces</translation>
    </message>
    <message>
        <source>You do not have enough coins for this. Spin the wheel or buy coins in the shop.</source>
        <translation>Tu n’as pas assez de pièces. Tourne la roue ou achète des pièces à la boutique.</translation>
    </message>
    <message>
        <source>Forget this account?</source>
        <translation>Oublier ce compte ?</translation>
    </message>
    <message>
        <source>Keep it</source>
        <translation>Le garder</translation>
    </message>
    <message>
        <source>Keep this account and stay signed in</source>
        <translation>Garder ce compte et rester connecté</translation>
    </message>
    <message>
        <source>Forget it</source>
        <translation>L’oublier</translation>
    </message>
    <message>
        <source>Forget this account on this device and sign out</source>
        <translation>Oublier ce compte sur cet appareil et se déconnecter</translation>
    </message>
    <message>
        <source>Join with a code</source>
        <translation>Rejoindre avec un code</translation>
    </message>
    <message>
        <source>8-digit room code</source>
        <translation>Code du salon à 8 chiffres</translation>
    </message>
    <message>
        <source>A room code has 8 digits</source>
        <translation>Un code de salon a 8 chiffres</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Rejoindre</translation>
    </message>
    <message>
        <source>Join the room</source>
        <translation>Rejoindre le salon</translation>
    </message>
    <message>
        <source>No open room has this code. Check it with your friend.</source>
        <translation>Aucun salon ouvert n’a ce code. Vérifie-le avec ton ami.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close the message</source>
        <translation>Fermer le message</translation>
    </message>
    <message>
        <source>Coming soon</source>
        <translation>Bientôt</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Your profile</source>
        <translation>Ton profil</translation>
    </message>
    <message>
        <source>Your name</source>
        <translation>Ton nom</translation>
    </message>
    <message>
        <source>Choose your avatar</source>
        <translation>Choisis ton avatar</translation>
    </message>
    <message>
        <source>Social network picture</source>
        <translation>Photo du réseau social</translation>
    </message>
    <message>
        <source>Avatar %1</source>
        <translation>Avatar %1</translation>
    </message>
    <message>
        <source>Save profile</source>
        <translation>Enregistrer le profil</translation>
    </message>
    <message>
        <source>Sounds</source>
        <translation>Sons</translation>
    </message>
    <message>
        <source>Vibration</source>
        <translation>Vibration</translation>
    </message>
    <message>
        <source>Free spin reminders</source>
        <translation>Rappels de tour gratuit</translation>
    </message>
    <message>
        <source>Friend requests in matches</source>
        <translation>Demandes d’ami en partie</translation>
    </message>
    <message>
        <source>Private room invitations</source>
        <translation>Invitations en salon privé</translation>
    </message>
    <message>
        <source>Language: %1</source>
        <translation>Langue : %1</translation>
    </message>
    <message>
        <source>Language: %1. Press to change it</source>
        <translation>Langue : %1. Appuie pour la changer</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>Changer de compte</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Capture d’écran</translation>
    </message>
    <message>
        <source>Take a screenshot</source>
        <translation>Faire une capture d’écran</translation>
    </message>
    <message>
        <source>Reset settings</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Switch every setting on again</source>
        <translation>Réactiver tous les réglages</translation>
    </message>
</context>
<context>
    <name>MenuWindow</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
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
        <translation>Acheter %1</translation>
    </message>
    <message>
        <source>%1: owned</source>
        <translation>%1 : possédé</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Acheter</translation>
    </message>
</context>
<context>
    <name>Pawn</name>
    <message>
        <source>Pawn %1</source>
        <translation>Pion %1</translation>
    </message>
</context>
<context>
    <name>PlayerInfoContent</name>
    <message>
        <source>Picture of %1</source>
        <translation>Photo de %1</translation>
    </message>
    <message>
        <source>Coins</source>
        <translation>Pièces</translation>
    </message>
    <message>
        <source>Total earnings</source>
        <translation>Gains totaux</translation>
    </message>
    <message>
        <source>Games played</source>
        <translation>Parties jouées</translation>
    </message>
    <message>
        <source>Games won</source>
        <translation>Parties gagnées</translation>
    </message>
    <message>
        <source>Win rate</source>
        <translation>Taux de victoire</translation>
    </message>
    <message>
        <source>2-player wins</source>
        <translation>Victoires à 2</translation>
    </message>
    <message>
        <source>4-player wins</source>
        <translation>Victoires à 4</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>+ Add friend</source>
        <translation>+ Ajouter ami</translation>
    </message>
    <message>
        <source>Add %1 as a friend</source>
        <translation>Ajouter %1 comme ami</translation>
    </message>
    <message>
        <source>✎ Edit profile</source>
        <translation>✎ Modifier le profil</translation>
    </message>
    <message>
        <source>Edit your profile</source>
        <translation>Modifier ton profil</translation>
    </message>
</context>
<context>
    <name>PlayerInfoWindow</name>
    <message>
        <source>Player</source>
        <translation>Joueur</translation>
    </message>
    <message>
        <source>Close the player info</source>
        <translation>Fermer la fiche du joueur</translation>
    </message>
</context>
<context>
    <name>PlayerPanel</name>
    <message>
        <source>Player info of %1</source>
        <translation>Fiche du joueur %1</translation>
    </message>
</context>
<context>
    <name>ReplayScene</name>
    <message>
        <source>Master</source>
        <translation>Maître</translation>
    </message>
    <message>
        <source>Quick</source>
        <translation>Rapide</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Classique</translation>
    </message>
    <message>
        <source>Bot %1</source>
        <translation>Bot %1</translation>
    </message>
    <message>
        <source>%1 rolled a %2</source>
        <translation>%1 fait un %2</translation>
    </message>
    <message>
        <source>%1 moved pawn %2 by %3</source>
        <translation>%1 avance le pion %2 de %3</translation>
    </message>
    <message>
        <source>%1 handed the turn on</source>
        <translation>%1 passe son tour</translation>
    </message>
    <message>
        <source>%1 finished</source>
        <translation>%1 a terminé</translation>
    </message>
    <message>
        <source>%1 sent a message</source>
        <translation>%1 envoie un message</translation>
    </message>
    <message>
        <source>%1 left the match</source>
        <translation>%1 a quitté la partie</translation>
    </message>
    <message>
        <source>%1 played its turn</source>
        <translation>%1 joue son tour</translation>
    </message>
    <message>
        <source>The match is about to start</source>
        <translation>La partie va commencer</translation>
    </message>
    <message>
        <source>%1 sent an event</source>
        <translation>%1 envoie un événement</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>Replay</source>
        <translation>Rediffusion</translation>
    </message>
    <message>
        <source>%1 · entry fee %2 · %3 players</source>
        <translation>%1 · mise %2 · %3 joueurs</translation>
    </message>
    <message>
        <source>Place %1</source>
        <translation>Place %1</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Parti</translation>
    </message>
    <message>
        <source>Their turn</source>
        <translation>À son tour</translation>
    </message>
    <message>
        <source>This match cannot be replayed further.</source>
        <translation>Cette partie ne peut pas être rejouée plus loin.</translation>
    </message>
    <message>
        <source>Finishing order: %1</source>
        <translation>Ordre d’arrivée : %1</translation>
    </message>
    <message>
        <source>Event %1 of %2 · speed %3×</source>
        <translation>Événement %1 sur %2 · vitesse %3×</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>Start over</source>
        <translation>Recommencer</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Plus lent</translation>
    </message>
    <message>
        <source>Play slower</source>
        <translation>Lire plus lentement</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Pas</translation>
    </message>
    <message>
        <source>One event forward</source>
        <translation>Un événement plus loin</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Plus vite</translation>
    </message>
    <message>
        <source>Play faster</source>
        <translation>Lire plus vite</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Close the replay</source>
        <translation>Fermer la rediffusion</translation>
    </message>
    <message>
        <source>Progress of the replay</source>
        <translation>Progression de la rediffusion</translation>
    </message>
</context>
<context>
    <name>ResultsWindow</name>
    <message>
        <source>Results</source>
        <translation>Résultats</translation>
    </message>
    <message>
        <source>Coins this match: %1</source>
        <translation>Pièces de la partie : %1</translation>
    </message>
    <message>
        <source>Room code</source>
        <translation>Code du salon</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Share the game</source>
        <translation>Partager le jeu</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Capture d’écran</translation>
    </message>
    <message>
        <source>Share a screenshot of the results</source>
        <translation>Partager une capture des résultats</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sortir</translation>
    </message>
    <message>
        <source>Leave the match</source>
        <translation>Quitter la partie</translation>
    </message>
    <message>
        <source>Fair dice ✓</source>
        <translation>Dés équitables ✓</translation>
    </message>
    <message>
        <source>Fair dice: show the proof</source>
        <translation>Dés équitables : voir la preuve</translation>
    </message>
</context>
<context>
    <name>SandboxSignIn</name>
    <message>
        <source>Your public profile: name and picture</source>
        <translation>Ton profil public : nom et photo</translation>
    </message>
    <message>
        <source>Your e-mail address</source>
        <translation>Ton adresse e-mail</translation>
    </message>
    <message>
        <source>Your list of friends</source>
        <translation>Ta liste d’amis</translation>
    </message>
    <message>
        <source>Give the new account a name of 1 to 64 characters.</source>
        <translation>Donne au nouveau compte un nom de 1 à 64 caractères.</translation>
    </message>
    <message>
        <source>Social Sandbox</source>
        <translation>Bac à sable social</translation>
    </message>
    <message>
        <source>Ludo Zarnico wants to sign you in with your sandbox account.</source>
        <translation>Ludo Zarnico veut te connecter avec ton compte bac à sable.</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Sign in as %1</source>
        <translation>Se connecter en tant que %1</translation>
    </message>
    <message>
        <source>A new sandbox account</source>
        <translation>Un nouveau compte bac à sable</translation>
    </message>
    <message>
        <source>Make a new sandbox account</source>
        <translation>Créer un nouveau compte bac à sable</translation>
    </message>
    <message>
        <source>Name of the new account</source>
        <translation>Nom du nouveau compte</translation>
    </message>
    <message>
        <source>Ludo Zarnico asks for</source>
        <translation>Ludo Zarnico demande</translation>
    </message>
    <message>
        <source>Untick what you do not want to share. You can sign in without your friends or e-mail address.</source>
        <translation>Décoche ce que tu ne veux pas partager. Tu peux te connecter sans tes amis ni ton adresse e-mail.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
</context>
<context>
    <name>ShareWindow</name>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Close the share window</source>
        <translation>Fermer la fenêtre de partage</translation>
    </message>
    <message>
        <source>The screen capture to share</source>
        <translation>La capture à partager</translation>
    </message>
    <message>
        <source>Text to share: %1</source>
        <translation>Texte à partager : %1</translation>
    </message>
    <message>
        <source>Copy text</source>
        <translation>Copier le texte</translation>
    </message>
    <message>
        <source>Copy the text to the clipboard</source>
        <translation>Copier le texte dans le presse-papiers</translation>
    </message>
    <message>
        <source>Save picture…</source>
        <translation>Enregistrer l’image…</translation>
    </message>
    <message>
        <source>Save the picture to a file</source>
        <translation>Enregistrer l’image dans un fichier</translation>
    </message>
    <message>
        <source>Send by e-mail</source>
        <translation>Envoyer par e-mail</translation>
    </message>
    <message>
        <source>Write an e-mail with the text</source>
        <translation>Écrire un e-mail avec le texte</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Save the picture</source>
        <translation>Enregistrer l’image</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Images PNG (*.png)</translation>
    </message>
</context>
<context>
    <name>ShopTab</name>
    <message>
        <source>%1 tab</source>
        <translation>Onglet %1</translation>
    </message>
</context>
<context>
    <name>ShopWindow</name>
    <message>
        <source>Shop</source>
        <translation>Boutique</translation>
    </message>
    <message>
        <source>Coins: %1</source>
        <translation>Pièces : %1</translation>
    </message>
    <message>
        <source>Coins</source>
        <translation>Pièces</translation>
    </message>
    <message>
        <source>Emoji</source>
        <translation>Émojis</translation>
    </message>
    <message>
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Acheter</translation>
    </message>
    <message>
        <source>Buy this pack</source>
        <translation>Acheter ce pack</translation>
    </message>
</context>
<context>
    <name>StorePurchaseWindow</name>
    <message>
        <source>Sandbox store</source>
        <translation>Boutique bac à sable</translation>
    </message>
    <message>
        <source>%1 coins</source>
        <translation>%1 pièces</translation>
    </message>
    <message>
        <source>Product: %1</source>
        <translation>Produit : %1</translation>
    </message>
    <message>
        <source>Price: %1</source>
        <translation>Prix : %1</translation>
    </message>
    <message>
        <source>Confirm purchase</source>
        <translation>Confirmer l’achat</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Decline card</source>
        <translation>Carte refusée</translation>
    </message>
    <message>
        <source>Pay with a card that is declined</source>
        <translation>Payer avec une carte refusée</translation>
    </message>
</context>
</TS>
