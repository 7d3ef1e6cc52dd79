// The model's state, its setters and the change notifications by which it reports values.
#include "BrevantModel.h"

#include "BrowserWindow.h"
#include "ChangeKeys.h"
#include "Clipboard.h"
#include "ConfigurationLoad.h"
#include "Preferences.h"

#include <utility>

namespace {

// A function-local static, so the services exist on first use; setSharedServices overwrites them,
// and sharedInstance passes them to the model it builds on its first call.
ModelServices &sharedServices()
{
    static ModelServices services;
    return services;
}

} // namespace

BrevantModel::BrevantModel(const ModelServices &services, QObject *parent)
    : QObject(parent)
    , mCellReference(QStringLiteral("\t=ROUND(K2-J2,0)"))
    , mServices(services)
{
    loadQueryTextD();
}

BrevantModel::~BrevantModel() = default;

BrevantModel *BrevantModel::sharedInstance()
{
    // Created on first use during launch and deliberately never destroyed.
    static BrevantModel *const sharedTask = new BrevantModel(sharedServices());
    return sharedTask;
}

void BrevantModel::setSharedServices(const ModelServices &services)
{
    sharedServices() = services;
}

QStringList BrevantModel::readPrefs()
{
    return Preferences::read(mChoices);
}

void BrevantModel::writePrefs()
{
    Preferences::write(mChoices);
}

void BrevantModel::setSprintEndDate(const QDateTime &date)
{
    // An invalid QDateTime denotes no instant at all, so there is nothing to store.
    if (!date.isValid() || (mChoices.sprintEndDate && *mChoices.sprintEndDate == date))
        return;
    // Stored in UTC. QDateTime equality compares instants, so the same moment given in another
    // zone also returns early above.
    mChoices.sprintEndDate = date.toUTC();
    updateQueryParameters();
}

void BrevantModel::setSprintDurationDays(qint64 days)
{
    if (days == mChoices.sprintDurationDays)
        return;
    mChoices.sprintDurationDays = days;
    updateQueryParameters();
}

void BrevantModel::setSkipNoneFound(bool skip)
{
    mChoices.skipNoneFound = skip;
}

void BrevantModel::setQueryTabIdentifier(const OptionalString &identifier)
{
    mChoices.queryTabIdentifier = identifier;
    // Unlike the name setters, this posts and recomputes even when the identifier is unchanged. A
    // none posts nothing, because updateParameter skips an invalid QVariant.
    updateParameter(ChangeKey::queryTabIdentifier, identifier ? QVariant(*identifier) : QVariant());
    updateQueryParameters();
}

void BrevantModel::setEngineeringQueryName(const OptionalString &name)
{
    // A stored none never equals anything, not even a new none.
    if (mChoices.engineeringQueryName && mChoices.engineeringQueryName == name)
        return;
    mChoices.engineeringQueryName = name;
    // A none goes out as an invalid QVariant, which updateParameter does not post, so clearing the
    // name notifies no observer.
    updateParameter(ChangeKey::engineeringQueryName, name ? QVariant(*name) : QVariant());
    updateQueryParameters();
}

void BrevantModel::setIndividualQueryName(const OptionalString &name)
{
    if (mChoices.individualQueryName && mChoices.individualQueryName == name)
        return;
    mChoices.individualQueryName = name;
    updateParameter(ChangeKey::individualQueryName, name ? QVariant(*name) : QVariant());
    updateQueryParameters();
}

void BrevantModel::setJiraUsername(const OptionalString &name)
{
    mChoices.jiraUsername = name;
    updateQueryParameters();
}

const ConfigurationDictionaries &BrevantModel::configuration() const
{
    // On first access a pending configuration load is taken into mConfiguration and then dropped,
    // so later calls return the loaded dictionaries directly.
    if (mConfigurationLoad) {
        mConfigurationLoad->takeInto(mConfiguration);
        mConfigurationLoad.reset();
    }
    return mConfiguration;
}

ConfigurationDictionaries &BrevantModel::configuration()
{
    // Runs the const version only for its pending-load step, then hands out the loaded
    // dictionaries for change.
    std::as_const(*this).configuration();
    return mConfiguration;
}

void BrevantModel::setEngineeringQueryTextD(const std::optional<StringDictionary> &dictionary)
{
    // Each text dictionary is stored together with the menu titles made from it, so titles and
    // templates change together; a none dictionary gives titles made from none.
    ConfigurationDictionaries &taken = configuration();
    taken.engineeringQueryText = dictionary;
    taken.engineeringTitles =
        std::make_shared<const MenuTitles>(MenuTitles::ofTemplates(dictionary));
}

void BrevantModel::setIndividualQueryTextD(const std::optional<StringDictionary> &dictionary)
{
    ConfigurationDictionaries &taken = configuration();
    taken.individualQueryText = dictionary;
    taken.individualTitles =
        std::make_shared<const MenuTitles>(MenuTitles::ofTemplates(dictionary));
}

void BrevantModel::setJiraUsersD(const std::optional<JiraUsersDictionary> &dictionary)
{
    ConfigurationDictionaries &taken = configuration();
    taken.jiraUsers = dictionary;
    taken.jiraUsersTitles = std::make_shared<const MenuTitles>(MenuTitles::ofUsers(dictionary));
}

void BrevantModel::setSiteURLD(const std::optional<StringDictionary> &dictionary)
{
    configuration().siteURL = dictionary;
}

void BrevantModel::addObserver(const void *observer, NotificationHandler handler)
{
    // The short forms use kModelNotificationName, the name that updateParameter posts under.
    addObserver(observer, std::move(handler), kModelNotificationName);
}

void BrevantModel::removeObserver(const void *observer)
{
    removeObserver(observer, kModelNotificationName);
}

void BrevantModel::addObserver(const void *observer, NotificationHandler handler,
                               const QString &name)
{
    mNotifications.addObserver(observer, std::move(handler), name);
}

void BrevantModel::removeObserver(const void *observer, const QString &name)
{
    mNotifications.removeObserver(observer, name);
}

void BrevantModel::postNotificationName(const OptionalString &name, const QVariantMap &userInfo)
{
    // A none name posts nothing.
    if (name)
        mNotifications.post({*name, this, userInfo});
}

bool BrevantModel::updateParameter(const OptionalString &key, const QVariant &value)
{
    // Posts a map with a single entry of key to value; for a none key or an invalid value it posts
    // nothing and returns false.
    if (!key || !value.isValid())
        return false;
    postNotificationName(kModelNotificationName, QVariantMap{{*key, value}});
    return true;
}

bool BrevantModel::writeToPasteBoard(const OptionalString &text)
{
    // With no clipboard service this returns false without calling one.
    return mServices.clipboard && mServices.clipboard->writeString(text);
}
