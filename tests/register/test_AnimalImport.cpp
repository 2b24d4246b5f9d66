// Animal import files imported without the main window.
#include "fixtures/RegisterFixture.h"
#include "register/AnimalImport.h"
#include "register/PedigreeLinks.h"

using AnimalImportTest = RegisterTest;

// A failed import must leave every table as it was, and a successful one must report its lines and
// replace the group links that animal 2 held before.
TEST_F(AnimalImportTest, ResultNotesTheLinesAndAFailedLineNamesItselfAndKeepsNothing) {
    // The imports read tags for the working species, so the sheep are set first.
    modCommon::Species = modCommon::Sheep;
    // Animal 2 is linked to groups 1 and 2. This lets the test see that a failed import keeps
    // these links and a successful one removes them.
    Db().Execute("INSERT INTO GroupLink (GroupID, AnimalID) VALUES (1, 2), (2, 2)");
    // Both imports read their text with a comma as the field separator.
    const auto read = [](const std::string& text) { return AnimalImportFile::Read(text, ","); };
    // This snapshot of the group links is compared after the failed import.
    const std::string groups = Rows("SELECT GroupID || ':' || AnimalID FROM GroupLink ORDER BY GroupID, AnimalID");
    Db().Execute("CREATE TRIGGER NoEIDs BEFORE INSERT ON EIDs BEGIN SELECT RAISE(ABORT, 'no'); END");
    try {
        AnimalImport::ImportFile(Db(), read("UK0123456 00500\nUK0123456 00501,,,,8000F9C5B4A3D201\n"), 1, 1,
                                 [](int) {});
        // This is reached only if ImportFile returns instead of throwing.
        ADD_FAILURE() << "the second line's EID cannot be written";
    } catch (const RuntimeError& failure) {
        // rfind with a start of 0 checks that the text begins with the prefix. The reason given in
        // the parentheses is left unchecked.
        EXPECT_EQ(failure.description.rfind("Line 2 of the file could not be imported (", 0), 0u)
            << failure.description;
    }
    EXPECT_EQ(Rows("SELECT GroupID || ':' || AnimalID FROM GroupLink ORDER BY GroupID, AnimalID"), groups);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Animals"), "9");

    // Each progress percentage the import reports is collected in order.
    std::vector<int> progress;
    const AnimalImport::Result result =
        AnimalImport::ImportFile(Db(), read("UK0123456 00500,31/02/2024,Wether\nUK0123456 00500\n"), 1, 1,
                                 [&](int percent) { progress.push_back(percent); });
    EXPECT_EQ(progress, (std::vector<int>{50, 100}));
    // "Wether" in the gender field makes the import add a gender. No breed field is given, so no
    // breed is added.
    EXPECT_TRUE(result.gendersAdded && !result.breedsAdded);
    ASSERT_EQ(result.notes.size(), 2u);
    EXPECT_EQ(result.notes[1], "Line 2: the tag UK0123456 00500 is also on line 1, so this line updated that animal.");
    // After a successful import, animal 2 keeps none of its former group links.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM GroupLink WHERE AnimalID=2"), "0") << "the groups hold this import's alone";
}

// A file imported again after a tag change: the old tag, of an animal of the working species,
// makes no second animal; the closing message names the animal by its tag now.
TEST_F(AnimalImportTest, ATagAnAnimalWoreBeforeMakesNoNewAnimalAndIsListed) {
    // Old tags count only within the working species, so sheep is set before the tag history is
    // written.
    modCommon::Species = modCommon::Sheep;
    // Animal 1 now wears 00020 and wore 00001 before. Animal 8's old tag 00030 belongs to another
    // species, so it must not stop a sheep being made.
    Db().Execute(
        "UPDATE Animals SET TagNumber='UK0123456 00020' WHERE AnimalID=1; INSERT INTO TagChanges (AnimalID, OldTag) "
        "VALUES (1, 'UK0123456 00001'), (8, 'UK0123456 00030')");
    const AnimalImport::Result result = AnimalImport::ImportFile(
        Db(), AnimalImportFile::Read("uk0123456 00001\nUK0123456 00030\nUK0123456 00500,,,,,UK0123456 00001\n", ","), 1,
        1, [](int) {});
    const std::string worn =
        ": the tag UK0123456 00001 was worn before by the animal now tagged UK0123456 00020, so "
        "no new animal was made for it.";
    // Both notes name animal 1 by the tag it wears now, not by the tag written in the file.
    EXPECT_EQ(result.notes, (std::vector<std::string>{"Line 1" + worn, "Line 3" + worn}));
    // Only the two new sheep join the import's group 2. Neither has a dam, so the old tag linked
    // no parent.
    EXPECT_EQ(Rows("SELECT TagNumber || '/' || DamID FROM Animals NATURAL JOIN GroupLink WHERE GroupID=2"),
              "UK0123456 00030/0,UK0123456 00500/0")
        << "a cattle tag's history is not the sheep's";

    // An animal is never its own parent, though a batch may be its own batch's.
    const AnimalImport::Result own = AnimalImport::ImportFile(
        Db(),
        AnimalImportFile::Read("UK0123456 00600,,,,,uk0123456  00600,,,,,UK0123456 00501\nUK0123456,,,,,UK0123456\n",
                               ","),
        1, 1, [](int) {});
    // A tag typed in lower case with a doubled blank is still matched to the line's own tag. A
    // batch tag given as its own dam brings no note.
    EXPECT_EQ(own.notes, (std::vector<std::string>{"Line 1: the tag UK0123456 00600 is the animal's own, so it was not "
                                                   "recorded as its own dam."}));
    // The flags after the slash are: dam is self, has a dam, has a sire. 00600 gives "001",
    // meaning only its sire 00501 is linked. The two batch rows are the dam row "000" and the
    // child "010", whose dam is the other row.
    EXPECT_EQ(
        Rows("SELECT TagNumber || '/' || (DamID=AnimalID) || (DamID>0) || (SireID>0) FROM Animals WHERE TagNumber IN "
             "('UK0123456 00600', 'UK0123456') ORDER BY AnimalID"),
        "UK0123456 00600/001,UK0123456/000,UK0123456/010");
}

// A short or odd tag typed twice as animal, dam and sire names the one animal it made, and is
// refused as its own parent, in a file and in the pedigree.
TEST_F(AnimalImportTest, ShortAndOddTagsOfBothSpeciesNameTheAnimalTheyMade) {
    // Each tag uses two counter values, for its dam's child and its sire's child, so every pass
    // makes fresh tags from 00701 onward.
    int child = 700;
    // The same tags run under both species, because what counts as a tag depends on the working
    // species.
    for (const int species : {modCommon::Sheep, modCommon::Cattle}) {
        modCommon::Species = species;
        for (const std::string tag :
             {"AB1", "ABC", "A1", "12", "ABCD1234E", "IE04 1234567 12345 A", "826000123456789", "UK0123456"}) {
            if (tag == "UK0123456" && species == modCommon::Sheep) continue;  // a flock alone: a batch
            // The sixth field is the dam field, so this line names the tag as the dam of a new
            // animal.
            const std::string dam = "UK0123456 00" + std::to_string(++child), asDam = dam + ",,,,," + tag + "\n";
            // The eleventh field is the sire field, so this line names the tag as the sire of
            // another new animal.
            const std::string sire = "UK0123456 00" + std::to_string(++child),
                              asSire = sire + ",,,,,,,,,," + tag + "\n";
            // The file has seven lines: the tag twice, the dam line twice, the sire line twice,
            // and last the tag with itself as its dam.
            const std::string file = tag + "\n" + tag + "\n" + asDam + asDam + asSire + asSire + tag + ",,,,," + tag;
            // Only animals with a higher ID than this were made by this file.
            const std::string before = Scalar("SELECT max(AnimalID) FROM Animals");
            const auto notes =
                AnimalImport::ImportFile(Db(), AnimalImportFile::Read(file, ","), 1, 1, [](int) {}).notes;
            // The dam of the dam line is the one animal that the tag itself made.
            const long id = Db().Query("SELECT DamID FROM Animals WHERE TagNumber=?", {dam}).Field(0).ToLong();
            // COUNT and sum are joined as text. Three new animals (the tag's, the dam's child and
            // the sire's child) and exactly one with that animal as sire give "31".
            EXPECT_EQ(Scalar("SELECT COUNT(*) || sum(SireID=" + std::to_string(id) + ") FROM Animals WHERE AnimalID>" +
                             before),
                      "31")
                << tag;
            EXPECT_EQ(notes.at(3), "Line 7: the tag " +
                                       Scalar("SELECT TagNumber FROM Animals WHERE AnimalID=" + std::to_string(id)) +
                                       " is the animal's own, so it was not recorded as its own dam.");
            // A separator typed after it in the pedigree is none of it.
            EXPECT_TRUE(PedigreeLinks::AddParent(Db(), id, tag + (child % 4 ? ";" : ",,"), true).ownTag) << tag;
        }
    }
}
